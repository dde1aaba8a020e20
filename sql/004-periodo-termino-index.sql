-- Step 4 of the schema: the period before another is the latest that ends before it starts.
-- The unique key begins with the start date, so without this index the server reads every
-- earlier entry of it and sorts them by their end to find that one; with it the server
-- reads the index backwards from the start date and stops at the first entry. The start
-- date beside the end one keeps the search inside the index.
CREATE INDEX IF NOT EXISTS ix_pgmq_termino ON pgmq (dt_termino, dt_inicio);
