-- Step 1 of the schema: the one table of the program, one row per service area (APS) and
-- collection period. IF NOT EXISTS: applied again to a database that has the table (one
-- made before the steps were recorded, say), it leaves the table and its rows as they are.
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
