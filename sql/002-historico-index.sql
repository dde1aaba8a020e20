-- Step 2 of the schema: the history of one area (every period of it, oldest first) reads
-- through this index alone: it holds the dates and every count the history's figures are
-- made of, so the server reads one area's entries side by side instead of fetching each row
-- from wherever it lies in the table (one area is a twentieth of the rows, spread over
-- every page).
-- IF NOT EXISTS lets the step run again, also on a table made before the index existed;
-- adding it keeps every row.
CREATE INDEX IF NOT EXISTS ix_pgmq_aps_historico ON pgmq (
  tx_aps, dt_inicio, dt_termino, nr_assinantes, nr_01, nr_02_a, nr_02_b, nr_03_a, nr_03_b,
  nr_03_c, nr_04_a, nr_04_b, nr_04_c, nr_05_a, nr_05_b, nr_08_a, nr_09_a, nr_09_b, nr_09_c,
  nr_10_a, nr_10_b, nr_10_c);
-- The earlier index on (tx_aps, dt_inicio) alone is the start of the one above: a table
-- that has it drops it, so that every write keeps one index fewer up to date.
DROP INDEX IF EXISTS ix_pgmq_aps_inicio ON pgmq;
