// Postgres keeps its planner statistics fresh in the background: once the rows
// written to a table since it was last analyzed pass 50 plus a tenth of its
// rows, autovacuum analyzes it again. The in-memory database has no background
// worker, so a table filled through the API kept the statistics of an empty
// table, and a paged read of thousands of rows planned a scan and sort of all
// of them for every page. The same rule runs here after each write.
import { ident } from './render.js';

const THRESHOLD = 50;
const SCALE = 0.1;

export function createAutoAnalyze(db, schema) {
  const tables = new Map(); // name -> { changed, rows }
  return async function wrote(table, count) {
    const state = tables.get(table) ?? { changed: 0, rows: 0 };
    tables.set(table, state);
    state.changed += count;
    if (state.changed <= THRESHOLD + SCALE * state.rows) return;
    const name = `${ident(schema)}.${ident(table)}`;
    await db.exec(`analyze ${name}`);
    const { rows } = await db.query(`select reltuples::float8 as rows from pg_class where oid = $1::regclass`, [name]);
    state.rows = Math.max(0, Number(rows[0]?.rows ?? 0));
    state.changed = 0;
  };
}
