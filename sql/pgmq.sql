-- The one table of the program: one row per service area (APS) and collection period.
-- The program reads every column by name (any letter case) and writes rows through the
-- primary key `id`; the unique key keeps a period from being created twice by two copies
-- at once, and it is also the index that selecting a period by its two dates uses.
CREATE TABLE IF NOT EXISTS pgmq (
  id             INT NOT NULL AUTO_INCREMENT,
  tx_aps         VARCHAR(40) NOT NULL,
  dt_inicio      DATE NOT NULL,
  dt_termino     DATE NOT NULL,
  tp_situacao    CHAR(1) NULL,
  nr_assinantes  INT NULL,
  nr_01          INT NULL,
  nr_02_a        INT NULL,
  nr_02_b        INT NULL,
  nr_03_a        INT NULL,
  nr_03_b        INT NULL,
  nr_03_c        INT NULL,
  nr_04_a        INT NULL,
  nr_04_b        INT NULL,
  nr_04_c        INT NULL,
  nr_05_a        INT NULL,
  nr_05_b        INT NULL,
  nr_08_a        INT NULL,
  nr_09_a        INT NULL,
  nr_09_b        INT NULL,
  nr_09_c        INT NULL,
  nr_10_a        INT NULL,
  nr_10_b        INT NULL,
  nr_10_c        INT NULL,
  nr_prazo       INT NULL,
  nr_instalacoes INT NULL,
  nr_desconexoes INT NULL,
  dt_atualizacao TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  UNIQUE KEY uk_pgmq_periodo (dt_inicio, dt_termino, tx_aps)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The history of one area (every period of it, oldest first) reads through this index
-- alone: it holds the dates and every count the history's figures are made of, so the
-- server reads one area's entries side by side instead of fetching each row from wherever
-- it lies in the table (one area is a twentieth of the rows, spread over every page).
-- IF NOT EXISTS lets the run command apply the file on every start, also to a table made
-- before the index existed; adding it keeps every row.
CREATE INDEX IF NOT EXISTS ix_pgmq_aps_historico ON pgmq (
  tx_aps, dt_inicio, dt_termino, nr_assinantes, nr_01, nr_02_a, nr_02_b, nr_03_a, nr_03_b,
  nr_03_c, nr_04_a, nr_04_b, nr_04_c, nr_05_a, nr_05_b, nr_08_a, nr_09_a, nr_09_b, nr_09_c,
  nr_10_a, nr_10_b, nr_10_c);
-- The earlier index on (tx_aps, dt_inicio) alone is the start of the one above: a table
-- that has it drops it, so that every write keeps one index fewer up to date.
DROP INDEX IF EXISTS ix_pgmq_aps_inicio ON pgmq;
