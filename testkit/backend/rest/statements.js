// Whole SQL statements for one request: read, count, insert/upsert, update,
// delete and procedure calls. Each returns {sql, params}; reads and writes
// yield one text column `body` holding the JSON array of output rows and a
// `total` column with the number of rows matched or affected.
import { SqlContext, ident, orderSql, selectList, whereTerms, windowSql } from './render.js';

const ROOT = 't0';

function outputSql(ctx, node, source) {
  const list = selectList(ctx, node, ROOT).join(', ') || 'null as "_"';
  return `select coalesce(json_agg(r), '[]')::text from (select ${list} from ${source} ${ROOT}${orderSql(ctx, node, ROOT)}) r`;
}

export function readStatement(schema, node, { count = false } = {}) {
  const ctx = new SqlContext(schema);
  ctx.aliasCount = 1;
  const list = selectList(ctx, node, ROOT).join(', ') || 'null as "_"';
  const where = whereTerms(ctx, node, ROOT);
  const whereSql = where.length ? ` where ${where.join(' and ')}` : '';
  const from = `${ctx.table(node.table.name)} ${ROOT}`;
  const page = `select ${list} from ${from}${whereSql}${orderSql(ctx, node, ROOT)}${windowSql(ctx, node.limit, node.offset)}`;
  const total = count ? `(select count(*) from ${from}${whereSql})` : 'null::bigint';
  return {
    sql: `select coalesce((select json_agg(r) from (${page}) r), '[]')::text as body, ${total} as total`,
    params: ctx.params,
  };
}

// Rows with the same keys go in one INSERT, so that keys a row leaves out
// take their column defaults.
export function insertStatement(schema, table, node, { rows, columns, onConflict, resolution, returnRows }) {
  const ctx = new SqlContext(schema);
  ctx.aliasCount = 1;
  const target = ctx.table(table.name);
  const cols = columns.map(ident).join(', ');
  const data = ctx.param(JSON.stringify(rows));
  let conflict = '';
  if (onConflict) {
    const keys = onConflict.map(ident).join(', ');
    const updates = columns.filter((c) => !onConflict.includes(c)).map((c) => `${ident(c)} = excluded.${ident(c)}`);
    conflict = resolution === 'merge' && updates.length
      ? ` on conflict (${keys}) do update set ${updates.join(', ')}`
      : ` on conflict (${keys}) do nothing`;
  }
  const insert = columns.length
    ? `insert into ${target} as ${ROOT} (${cols}) select ${cols} from json_populate_recordset(null::${target}, ${data}::json)${conflict} returning ${ROOT}.*`
    : `insert into ${target} as ${ROOT} default values${conflict} returning ${ROOT}.*`;
  const body = returnRows ? `(${outputSql(ctx, node, 'changed')})` : `'[]'`;
  return {
    sql: `with changed as (${insert}) select ${body} as body, (select count(*) from changed) as total`,
    params: ctx.params,
  };
}

export function updateStatement(schema, table, node, { values, columns, returnRows }) {
  const ctx = new SqlContext(schema);
  ctx.aliasCount = 1;
  const target = ctx.table(table.name);
  const data = ctx.param(JSON.stringify(values));
  const sets = columns.map((c) => `${ident(c)} = v.${ident(c)}`).join(', ');
  const where = whereTerms(ctx, node, ROOT);
  const update = `update ${target} as ${ROOT} set ${sets} from json_populate_record(null::${target}, ${data}::json) v where ${where.join(' and ')} returning ${ROOT}.*`;
  const body = returnRows ? `(${outputSql(ctx, node, 'changed')})` : `'[]'`;
  return {
    sql: `with changed as (${update}) select ${body} as body, (select count(*) from changed) as total`,
    params: ctx.params,
  };
}

export function deleteStatement(schema, table, node, { returnRows }) {
  const ctx = new SqlContext(schema);
  ctx.aliasCount = 1;
  const where = whereTerms(ctx, node, ROOT);
  const del = `delete from ${ctx.table(table.name)} as ${ROOT} where ${where.join(' and ')} returning ${ROOT}.*`;
  const body = returnRows ? `(${outputSql(ctx, node, 'changed')})` : `'[]'`;
  return {
    sql: `with changed as (${del}) select ${body} as body, (select count(*) from changed) as total`,
    params: ctx.params,
  };
}

// Calls `fn` with the named arguments in `args`. A set or table result can be
// filtered, ordered and windowed like a table (`node` plans over its result
// columns); a scalar result is returned as one JSON value.
export function rpcStatement(schema, fn, args, node, { count = false } = {}) {
  const ctx = new SqlContext(schema);
  ctx.aliasCount = 1;
  const names = Object.keys(args);
  const inputs = names.map((n) => fn.inputs.find((i) => i.name === n));
  const call = `${ident(schema)}.${ident(fn.name)}(${inputs.map((i) => `${ident(i.name)} => x.${ident(i.name)}`).join(', ')})`;
  const argsRecord = names.length
    ? `json_to_record(${ctx.param(JSON.stringify(args))}::json) as x(${inputs.map((i) => `${ident(i.name)} ${i.type}`).join(', ')})`
    : null;
  const argsFrom = argsRecord ? ` from ${argsRecord}` : '';
  if (fn.returnsSet || fn.resultColumns) {
    const lateral = argsRecord ? `${argsRecord} cross join lateral ` : '';
    if (!fn.resultColumns) {
      const source = `(select f.v from ${lateral}${call} as f(v))`;
      return { sql: `select coalesce(json_agg(${ROOT}.v), '[]')::text as body, count(*) as total from ${source} ${ROOT}`, params: ctx.params, shape: 'set' };
    }
    const source = `(select f.* from ${lateral}${call} as f)`;
    const list = selectList(ctx, node, ROOT).join(', ') || 'null as "_"';
    const where = whereTerms(ctx, node, ROOT);
    const whereSql = where.length ? ` where ${where.join(' and ')}` : '';
    const page = `select ${list} from ${source} ${ROOT}${whereSql}${orderSql(ctx, node, ROOT)}${windowSql(ctx, node.limit, node.offset)}`;
    const total = count ? `(select count(*) from ${source} ${ROOT}${whereSql})` : 'null::bigint';
    return {
      sql: `select coalesce((select json_agg(r) from (${page}) r), '[]')::text as body, ${total} as total`,
      params: ctx.params,
      shape: fn.returnsSet ? 'set' : 'object',
    };
  }
  if (fn.returnsVoid) {
    return { sql: `select ${call}${argsFrom}`, params: ctx.params, shape: 'void' };
  }
  return { sql: `select to_json(${call})::text as body, null::bigint as total${argsFrom}`, params: ctx.params, shape: 'scalar' };
}
