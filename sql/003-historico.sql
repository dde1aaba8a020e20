-- Step 3 of the schema: the history of every change of table pgmq. Triggers write it, so
-- that a change is recorded whoever makes it: this program, another copy, a report tool, a
-- statement typed in the mariadb client. The triggers run with the rights of the
-- administrator who applied this step, so the program's login, which may only read the
-- history, cannot add, change or delete records; trimming old records is the
-- administrator's (tramelia-banco aparar).
--
-- One record per changed column of an update, one per inserted or deleted row. The values
-- are kept as text (dates as YYYY-MM-DD), NULL for NULL; the reader turns them back into
-- the column's type. `tp_situacao` is the row's situation when the change was made (the old
-- one: closing a period shows as A→E on tp_situacao, and a later change as made on a closed
-- row). Who made it: what the program put in the session variable @tramelia_pessoa
-- ("login@máquina" of the operating system) or, from any other client, the server account.
-- Every record of one statement has the statement's time (NOW(6) is fixed for a statement),
-- so the fields of one stored form show together.
--
-- pgmq keeps its columns as they are. The update trigger names every column but id and
-- dt_atualizacao (the server's own stamp): a column added to pgmq later needs a step of its
-- own that re-creates pgmq_historico_alteracao with lines for it.
CREATE TABLE IF NOT EXISTS pgmq_historico (
  id           BIGINT NOT NULL AUTO_INCREMENT,
  dt_alteracao TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
  tx_pessoa    VARCHAR(200) NOT NULL,
  tp_operacao  CHAR(1) NOT NULL,
  id_pgmq      INT NOT NULL,
  tx_aps       VARCHAR(40) NOT NULL,
  dt_inicio    DATE NOT NULL,
  dt_termino   DATE NOT NULL,
  tx_coluna    VARCHAR(64) NULL,
  tx_antes     VARCHAR(100) NULL,
  tx_depois    VARCHAR(100) NULL,
  tp_situacao  CHAR(1) NULL,
  PRIMARY KEY (id),
  -- One row's changes, one period's, one area's, newest first by id; and the oldest
  -- records first, for trimming.
  KEY ix_pgmq_historico_linha (id_pgmq, id),
  KEY ix_pgmq_historico_periodo (dt_inicio, dt_termino, id),
  KEY ix_pgmq_historico_aps (tx_aps, id),
  KEY ix_pgmq_historico_data (dt_alteracao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER //
-- The person is cut to the column's length, never refused: a change must not fail because
-- of a long name set by hand.
CREATE OR REPLACE TRIGGER pgmq_historico_inclusao AFTER INSERT ON pgmq FOR EACH ROW
BEGIN
  INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio,
                              dt_termino, tp_situacao)
  VALUES (NOW(6), LEFT(COALESCE(NULLIF(@tramelia_pessoa, ''), USER()), 200), 'I', NEW.id,
          NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, NEW.tp_situacao);
END//

CREATE OR REPLACE TRIGGER pgmq_historico_exclusao AFTER DELETE ON pgmq FOR EACH ROW
BEGIN
  INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio,
                              dt_termino, tp_situacao)
  VALUES (NOW(6), LEFT(COALESCE(NULLIF(@tramelia_pessoa, ''), USER()), 200), 'D', OLD.id,
          OLD.tx_aps, OLD.dt_inicio, OLD.dt_termino, OLD.tp_situacao);
END//

-- The columns are compared a group at a time first: a store changes one or a few counts,
-- and comparing each of the other columns on its own costs more than the record written.
CREATE OR REPLACE TRIGGER pgmq_historico_alteracao AFTER UPDATE ON pgmq FOR EACH ROW
BEGIN
  DECLARE quando TIMESTAMP(6) DEFAULT NOW(6);
  DECLARE pessoa VARCHAR(200) DEFAULT LEFT(COALESCE(NULLIF(@tramelia_pessoa, ''), USER()), 200);
  IF NOT ((OLD.tx_aps, OLD.dt_inicio, OLD.dt_termino, OLD.tp_situacao, OLD.nr_assinantes, OLD.nr_01, OLD.nr_02_a)
          <=> (NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, NEW.tp_situacao, NEW.nr_assinantes, NEW.nr_01, NEW.nr_02_a)) THEN
    IF NOT (OLD.tx_aps <=> NEW.tx_aps) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'tx_aps', OLD.tx_aps, NEW.tx_aps, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.dt_inicio <=> NEW.dt_inicio) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'dt_inicio', OLD.dt_inicio, NEW.dt_inicio, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.dt_termino <=> NEW.dt_termino) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'dt_termino', OLD.dt_termino, NEW.dt_termino, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.tp_situacao <=> NEW.tp_situacao) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'tp_situacao', OLD.tp_situacao, NEW.tp_situacao, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_assinantes <=> NEW.nr_assinantes) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_assinantes', OLD.nr_assinantes, NEW.nr_assinantes, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_01 <=> NEW.nr_01) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_01', OLD.nr_01, NEW.nr_01, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_02_a <=> NEW.nr_02_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_02_a', OLD.nr_02_a, NEW.nr_02_a, OLD.tp_situacao);
    END IF;
  END IF;
  IF NOT ((OLD.nr_02_b, OLD.nr_03_a, OLD.nr_03_b, OLD.nr_03_c, OLD.nr_04_a, OLD.nr_04_b, OLD.nr_04_c)
          <=> (NEW.nr_02_b, NEW.nr_03_a, NEW.nr_03_b, NEW.nr_03_c, NEW.nr_04_a, NEW.nr_04_b, NEW.nr_04_c)) THEN
    IF NOT (OLD.nr_02_b <=> NEW.nr_02_b) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_02_b', OLD.nr_02_b, NEW.nr_02_b, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_03_a <=> NEW.nr_03_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_03_a', OLD.nr_03_a, NEW.nr_03_a, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_03_b <=> NEW.nr_03_b) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_03_b', OLD.nr_03_b, NEW.nr_03_b, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_03_c <=> NEW.nr_03_c) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_03_c', OLD.nr_03_c, NEW.nr_03_c, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_04_a <=> NEW.nr_04_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_04_a', OLD.nr_04_a, NEW.nr_04_a, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_04_b <=> NEW.nr_04_b) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_04_b', OLD.nr_04_b, NEW.nr_04_b, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_04_c <=> NEW.nr_04_c) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_04_c', OLD.nr_04_c, NEW.nr_04_c, OLD.tp_situacao);
    END IF;
  END IF;
  IF NOT ((OLD.nr_05_a, OLD.nr_05_b, OLD.nr_08_a, OLD.nr_09_a, OLD.nr_09_b, OLD.nr_09_c, OLD.nr_10_a)
          <=> (NEW.nr_05_a, NEW.nr_05_b, NEW.nr_08_a, NEW.nr_09_a, NEW.nr_09_b, NEW.nr_09_c, NEW.nr_10_a)) THEN
    IF NOT (OLD.nr_05_a <=> NEW.nr_05_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_05_a', OLD.nr_05_a, NEW.nr_05_a, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_05_b <=> NEW.nr_05_b) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_05_b', OLD.nr_05_b, NEW.nr_05_b, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_08_a <=> NEW.nr_08_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_08_a', OLD.nr_08_a, NEW.nr_08_a, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_09_a <=> NEW.nr_09_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_09_a', OLD.nr_09_a, NEW.nr_09_a, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_09_b <=> NEW.nr_09_b) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_09_b', OLD.nr_09_b, NEW.nr_09_b, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_09_c <=> NEW.nr_09_c) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_09_c', OLD.nr_09_c, NEW.nr_09_c, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_10_a <=> NEW.nr_10_a) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_10_a', OLD.nr_10_a, NEW.nr_10_a, OLD.tp_situacao);
    END IF;
  END IF;
  IF NOT ((OLD.nr_10_b, OLD.nr_10_c, OLD.nr_prazo, OLD.nr_instalacoes, OLD.nr_desconexoes)
          <=> (NEW.nr_10_b, NEW.nr_10_c, NEW.nr_prazo, NEW.nr_instalacoes, NEW.nr_desconexoes)) THEN
    IF NOT (OLD.nr_10_b <=> NEW.nr_10_b) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_10_b', OLD.nr_10_b, NEW.nr_10_b, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_10_c <=> NEW.nr_10_c) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_10_c', OLD.nr_10_c, NEW.nr_10_c, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_prazo <=> NEW.nr_prazo) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_prazo', OLD.nr_prazo, NEW.nr_prazo, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_instalacoes <=> NEW.nr_instalacoes) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_instalacoes', OLD.nr_instalacoes, NEW.nr_instalacoes, OLD.tp_situacao);
    END IF;
    IF NOT (OLD.nr_desconexoes <=> NEW.nr_desconexoes) THEN
      INSERT INTO pgmq_historico (dt_alteracao, tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna, tx_antes, tx_depois, tp_situacao)
      VALUES (quando, pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_desconexoes', OLD.nr_desconexoes, NEW.nr_desconexoes, OLD.tp_situacao);
    END IF;
  END IF;
END//
DELIMITER ;
