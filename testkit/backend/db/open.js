// Opens an in-memory Postgres (PGlite) and lays down the schema from the
// numbered SQL files beside this module.
import { readdir, readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { PGlite } from '@electric-sql/pglite';

const SQL_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), 'sql');

export async function schemaFiles() {
  const names = (await readdir(SQL_DIR)).filter((n) => n.endsWith('.sql')).sort();
  return Promise.all(names.map(async (name) => ({ name, sql: await readFile(path.join(SQL_DIR, name), 'utf8') })));
}

export async function openDatabase() {
  const db = await PGlite.create();
  for (const { name, sql } of await schemaFiles()) {
    try {
      await db.exec(sql);
    } catch (err) {
      err.message = `${name}: ${err.message}`;
      throw err;
    }
  }
  return db;
}
