-- Step 3 of the schema: every change of a row of pgmq, whoever makes it (this program,
-- another copy, a statement typed by hand), recorded by the table's triggers in
-- pgmq_historico: one record per changed column of an update, one for a row inserted or
-- deleted. Values are kept as text, as the column's own value reads; NULL stays NULL.
-- tp_situacao is the row's situation before the change, so that a correction made after
-- the period was closed ("E") can be told from the closing itself. The person is what the
-- program told the session in @tramelia_pessoa, or else the server's account.
-- IF NOT EXISTS and OR REPLACE let the step run again over a database that has it.
CREATE TABLE IF NOT EXISTS pgmq_historico (
  id            BIGINT NOT NULL AUTO_INCREMENT,
  dt_alteracao  TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
  tx_pessoa     VARCHAR(255) NOT NULL,
  tp_operacao   CHAR(1) NOT NULL,
  id_pgmq       INT NOT NULL,
  tx_aps        VARCHAR(40) NOT NULL,
  dt_inicio     DATE NOT NULL,
  dt_termino    DATE NOT NULL,
  tx_coluna     VARCHAR(64) NULL,
  tx_antes      VARCHAR(40) NULL,
  tx_depois     VARCHAR(40) NULL,
  tp_situacao   CHAR(1) NULL,
  PRIMARY KEY (id),
  -- One row's changes and one period's, each newest first, without a sort.
  KEY ix_historico_registro (id_pgmq, id),
  KEY ix_historico_periodo (dt_inicio, dt_termino, id),
  KEY ix_historico_aps (tx_aps, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER //

CREATE OR REPLACE TRIGGER tr_pgmq_historico_inclusao AFTER INSERT ON pgmq FOR EACH ROW
BEGIN
  INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tp_situacao)
  VALUES (COALESCE(@tramelia_pessoa, USER()), 'I', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino,
          NEW.tp_situacao);
END//

CREATE OR REPLACE TRIGGER tr_pgmq_historico_exclusao AFTER DELETE ON pgmq FOR EACH ROW
BEGIN
  INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tp_situacao)
  VALUES (COALESCE(@tramelia_pessoa, USER()), 'D', OLD.id, OLD.tx_aps, OLD.dt_inicio, OLD.dt_termino,
          OLD.tp_situacao);
END//

CREATE OR REPLACE TRIGGER tr_pgmq_historico_alteracao AFTER UPDATE ON pgmq FOR EACH ROW
BEGIN
  DECLARE pessoa VARCHAR(255) DEFAULT COALESCE(@tramelia_pessoa, USER());
  IF NOT (OLD.tp_situacao <=> NEW.tp_situacao) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'tp_situacao', OLD.tp_situacao, NEW.tp_situacao,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_assinantes <=> NEW.nr_assinantes) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_assinantes', OLD.nr_assinantes, NEW.nr_assinantes,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_01 <=> NEW.nr_01) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_01', OLD.nr_01, NEW.nr_01,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_02_a <=> NEW.nr_02_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_02_a', OLD.nr_02_a, NEW.nr_02_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_02_b <=> NEW.nr_02_b) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_02_b', OLD.nr_02_b, NEW.nr_02_b,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_03_a <=> NEW.nr_03_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_03_a', OLD.nr_03_a, NEW.nr_03_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_03_b <=> NEW.nr_03_b) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_03_b', OLD.nr_03_b, NEW.nr_03_b,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_03_c <=> NEW.nr_03_c) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_03_c', OLD.nr_03_c, NEW.nr_03_c,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_04_a <=> NEW.nr_04_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_04_a', OLD.nr_04_a, NEW.nr_04_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_04_b <=> NEW.nr_04_b) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_04_b', OLD.nr_04_b, NEW.nr_04_b,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_04_c <=> NEW.nr_04_c) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_04_c', OLD.nr_04_c, NEW.nr_04_c,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_05_a <=> NEW.nr_05_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_05_a', OLD.nr_05_a, NEW.nr_05_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_05_b <=> NEW.nr_05_b) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_05_b', OLD.nr_05_b, NEW.nr_05_b,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_08_a <=> NEW.nr_08_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_08_a', OLD.nr_08_a, NEW.nr_08_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_09_a <=> NEW.nr_09_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_09_a', OLD.nr_09_a, NEW.nr_09_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_09_b <=> NEW.nr_09_b) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_09_b', OLD.nr_09_b, NEW.nr_09_b,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_09_c <=> NEW.nr_09_c) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_09_c', OLD.nr_09_c, NEW.nr_09_c,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_10_a <=> NEW.nr_10_a) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_10_a', OLD.nr_10_a, NEW.nr_10_a,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_10_b <=> NEW.nr_10_b) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_10_b', OLD.nr_10_b, NEW.nr_10_b,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_10_c <=> NEW.nr_10_c) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_10_c', OLD.nr_10_c, NEW.nr_10_c,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_prazo <=> NEW.nr_prazo) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_prazo', OLD.nr_prazo, NEW.nr_prazo,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_instalacoes <=> NEW.nr_instalacoes) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_instalacoes', OLD.nr_instalacoes, NEW.nr_instalacoes,
            OLD.tp_situacao);
  END IF;
  IF NOT (OLD.nr_desconexoes <=> NEW.nr_desconexoes) THEN
    INSERT INTO pgmq_historico (tx_pessoa, tp_operacao, id_pgmq, tx_aps, dt_inicio, dt_termino, tx_coluna,
                                tx_antes, tx_depois, tp_situacao)
    VALUES (pessoa, 'U', NEW.id, NEW.tx_aps, NEW.dt_inicio, NEW.dt_termino, 'nr_desconexoes', OLD.nr_desconexoes, NEW.nr_desconexoes,
            OLD.tp_situacao);
  END IF;
END//

DELIMITER ;
