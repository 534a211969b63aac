// The table API over HTTP: /rest/v1/<table> and /rest/v1/rpc/<function>.
import { withClaims } from '../db/session.js';
import { ApiError, fromDatabaseError, parseError } from './errors.js';
import { contentRange, parseAccept, parsePrefer, parseRange } from './headers.js';
import { createAutoAnalyze } from './auto-analyze.js';
import { applyQueryParams, columnOrThrow, planNode, tableOrThrow } from './plan.js';
import { parseSelect } from './parse-select.js';
import { deleteStatement, insertStatement, readStatement, rpcStatement, updateStatement } from './statements.js';

const JSON_TYPE = 'application/json; charset=utf-8';

function jsonResponse(status, value, headers = {}) {
  return { status, headers: { 'content-type': JSON_TYPE, ...headers }, body: value === undefined ? '' : JSON.stringify(value) };
}

export function errorResponse(err) {
  return jsonResponse(err.status, err.toJSON());
}

function parseJsonBody(buffer) {
  if (!buffer || buffer.length === 0) return undefined;
  try {
    return JSON.parse(buffer.toString('utf8'));
  } catch {
    throw new ApiError(400, 'PGRST102', 'Empty or invalid json');
  }
}

function stripNulls(value) {
  if (Array.isArray(value)) return value.map(stripNulls);
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).filter(([, v]) => v !== null));
  }
  return value;
}

// Shapes the rows of a read or write as the client asked: an array, or one
// object when the Accept header asks for exactly one row.
function rowsBody(rows, accept, status, headers) {
  let value = accept.stripNulls ? stripNulls(rows) : rows;
  if (accept.single) {
    if (rows.length !== 1) {
      throw new ApiError(406, 'PGRST116', 'JSON object requested, multiple (or no) rows returned', {
        details: `The result contains ${rows.length} rows`,
      });
    }
    [value] = value;
  }
  return jsonResponse(status, value, headers);
}

function checkProfile(headers) {
  for (const h of ['accept-profile', 'content-profile']) {
    if (headers[h] && headers[h] !== 'public') {
      throw new ApiError(406, 'PGRST106', 'The schema must be one of the following: public');
    }
  }
}

async function run(db, auth, stmt) {
  return withClaims(db, auth, async (tx) => {
    const result = await tx.query(stmt.sql, stmt.params);
    return result.rows[0] ?? {};
  });
}

function planFor(cache, table, params) {
  const node = planNode(cache, table, parseSelect(params.get('select')));
  return node;
}

async function readTable(ctx, table, params, prefer, accept) {
  const node = applyQueryParams(planFor(ctx.cache, table, params), params);
  const range = parseRange(ctx.headers.range);
  if (range && node.limit === null && node.offset === null) {
    node.offset = range.offset;
    node.limit = range.limit;
  }
  const row = await run(ctx.db, ctx.auth, readStatement(ctx.cache.schema, node, { count: Boolean(prefer.count) }));
  const rows = JSON.parse(row.body);
  const total = row.total === null || row.total === undefined ? null : Number(row.total);
  const offset = node.offset ?? 0;
  const headers = { 'content-range': contentRange(offset, rows.length, total) };
  const status = total !== null && offset + rows.length < total && (node.limit !== null) ? 206 : 200;
  if (ctx.method === 'HEAD') return { status, headers, body: '' };
  return rowsBody(rows, accept, status, headers);
}

function columnsFor(table, rows, params) {
  let columns;
  if (params.has('columns')) {
    columns = params.get('columns').split(',').map((c) => c.trim().replace(/^"|"$/g, '')).filter(Boolean);
  } else {
    const seen = new Set();
    for (const r of rows) for (const k of Object.keys(r)) seen.add(k);
    columns = [...seen];
  }
  for (const c of columns) {
    if (!table.columns.has(c)) {
      throw new ApiError(400, 'PGRST204', `Could not find the '${c}' column of '${table.name}' in the schema cache`);
    }
  }
  return columns;
}

async function insertRows(ctx, table, params, prefer, accept) {
  const body = parseJsonBody(ctx.body);
  const rows = Array.isArray(body) ? body : [body];
  if (!rows.every((r) => r && typeof r === 'object' && !Array.isArray(r))) {
    throw new ApiError(400, 'PGRST102', 'All object keys must match');
  }
  const node = planFor(ctx.cache, table, params);
  let onConflict = null;
  if (params.has('on_conflict') || prefer.resolution) {
    onConflict = params.has('on_conflict')
      ? params.get('on_conflict').split(',').map((c) => c.trim().replace(/^"|"$/g, ''))
      : table.primaryKey;
    onConflict.forEach((c) => columnOrThrow(table, c));
  }
  const returnRows = prefer.returnMode === 'representation';
  // With missing=default, a key a row leaves out takes the column default,
  // so rows are written in groups of equal key sets.
  const allowed = columnsFor(table, rows, params);
  const groups = new Map();
  for (const r of rows) {
    const keys = prefer.missingDefault ? allowed.filter((c) => Object.hasOwn(r, c)) : allowed;
    const key = keys.join(',');
    if (!groups.has(key)) groups.set(key, { columns: keys, rows: [] });
    groups.get(key).rows.push(r);
  }
  const statements = [...groups.values()].map((group) => insertStatement(ctx.cache.schema, table, node, {
    rows: group.rows,
    columns: group.columns,
    onConflict,
    resolution: prefer.resolution ?? 'merge',
    returnRows,
  }));
  const results = await withClaims(ctx.db, ctx.auth, async (tx) => {
    const out = [];
    for (const stmt of statements) out.push((await tx.query(stmt.sql, stmt.params)).rows[0]);
    return out;
  });
  const written = results.flatMap((r) => JSON.parse(r.body));
  const total = results.reduce((n, r) => n + Number(r.total), 0);
  await ctx.wrote(table.name, total);
  const headers = { 'content-range': `*/${total}` };
  if (!returnRows) return { status: 201, headers, body: '' };
  return rowsBody(written, accept, 201, headers);
}

function requireConditions(node, verb) {
  if (!node.conditions.length) {
    throw new ApiError(400, '21000', `${verb} requires a WHERE clause`);
  }
}

async function updateRows(ctx, table, params, prefer, accept) {
  const values = parseJsonBody(ctx.body);
  if (!values || typeof values !== 'object' || Array.isArray(values)) {
    throw new ApiError(400, 'PGRST102', 'Update needs one JSON object');
  }
  const node = applyQueryParams(planFor(ctx.cache, table, params), params);
  requireConditions(node, 'UPDATE');
  const columns = columnsFor(table, [values], params);
  const returnRows = prefer.returnMode === 'representation';
  if (!columns.length) return { status: 204, headers: {}, body: '' };
  const row = await run(ctx.db, ctx.auth, updateStatement(ctx.cache.schema, table, node, { values, columns, returnRows }));
  await ctx.wrote(table.name, Number(row.total));
  const headers = { 'content-range': `*/${row.total}` };
  if (!returnRows) return { status: 204, headers, body: '' };
  return rowsBody(JSON.parse(row.body), accept, 200, headers);
}

async function deleteRows(ctx, table, params, prefer, accept) {
  const node = applyQueryParams(planFor(ctx.cache, table, params), params);
  requireConditions(node, 'DELETE');
  const returnRows = prefer.returnMode === 'representation';
  const row = await run(ctx.db, ctx.auth, deleteStatement(ctx.cache.schema, table, node, { returnRows }));
  await ctx.wrote(table.name, Number(row.total));
  const headers = { 'content-range': `*/${row.total}` };
  if (!returnRows) return { status: 204, headers, body: '' };
  return rowsBody(JSON.parse(row.body), accept, 200, headers);
}

// Picks the overload whose named inputs cover the given keys and whose
// required inputs are all given.
export function chooseFunction(cache, name, keys) {
  const overloads = cache.procedures.get(name) ?? [];
  const keySet = new Set(keys);
  const match = overloads.find((fn) => keys.every((k) => fn.inputs.some((i) => i.name === k))
    && fn.inputs.every((i) => !i.required || keySet.has(i.name)));
  if (match) return match;
  const listed = [...keys].sort().join(', ');
  const hint = overloads.length
    ? `Perhaps you meant to call the function ${cache.schema}.${name}(${overloads[0].inputs.map((i) => i.name).join(', ')})`
    : null;
  throw new ApiError(404, 'PGRST202', `Could not find the function ${cache.schema}.${name}(${listed}) in the schema cache`, {
    details: `Searched for the function ${cache.schema}.${name} with parameters ${listed || 'none'} or with a single unnamed json/jsonb parameter, but no matches were found in the schema cache.`,
    hint,
  });
}

async function callProcedure(ctx, name, params, prefer, accept) {
  let args;
  const skip = new Set();
  if (ctx.method === 'POST') {
    args = parseJsonBody(ctx.body) ?? {};
    if (!args || typeof args !== 'object' || Array.isArray(args)) {
      throw new ApiError(400, 'PGRST102', 'Procedure arguments must be one JSON object');
    }
  } else {
    const overloads = ctx.cache.procedures.get(name) ?? [];
    const inputNames = new Set(overloads.flatMap((f) => f.inputs.map((i) => i.name)));
    args = {};
    for (const [k, v] of params) {
      if (inputNames.has(k)) { args[k] = v; skip.add(k); }
    }
  }
  const fn = chooseFunction(ctx.cache, name, Object.keys(args));
  let node = null;
  if (fn.resultColumns) {
    const pseudo = { name: fn.name, columns: new Map(fn.resultColumns.map((c) => [c.name, c])), primaryKey: [], uniques: [], foreignKeys: [] };
    node = applyQueryParams(planNode(ctx.cache, pseudo, parseSelect(params.get('select'))), params, { skip });
  }
  const stmt = rpcStatement(ctx.cache.schema, fn, args, node, { count: Boolean(prefer.count) });
  const row = await run(ctx.db, ctx.auth, stmt);
  if (stmt.shape === 'void') return { status: 204, headers: {}, body: '' };
  const value = JSON.parse(row.body ?? 'null');
  const headers = {};
  if (stmt.shape === 'set' || stmt.shape === 'object') {
    const total = row.total === null || row.total === undefined ? null : Number(row.total);
    headers['content-range'] = contentRange(node?.offset ?? 0, value.length, total);
    if (ctx.method === 'HEAD') return { status: 200, headers, body: '' };
    if (stmt.shape === 'object' && !accept.single) {
      return jsonResponse(200, accept.stripNulls ? stripNulls(value[0] ?? null) : (value[0] ?? null), headers);
    }
    return rowsBody(value, accept, 200, headers);
  }
  if (ctx.method === 'HEAD') return { status: 200, headers, body: '' };
  return jsonResponse(200, value, headers);
}

export function createRestHandler({ db, cache }) {
  const wrote = createAutoAnalyze(db, cache.schema);
  return async function handleRest(request) {
    const ctx = { ...request, db, cache, wrote };
    try {
      checkProfile(request.headers);
      const prefer = parsePrefer(request.headers.prefer);
      const accept = parseAccept(request.headers.accept);
      const params = request.url.searchParams;
      const rest = request.path.replace(/^\/rest\/v1\/?/, '');
      const rpc = /^rpc\/([A-Za-z_][A-Za-z0-9_]*)$/.exec(rest);
      if (rpc) {
        if (!['GET', 'HEAD', 'POST'].includes(request.method)) throw new ApiError(405, 'PGRST117', `Unsupported HTTP method: ${request.method}`);
        return await callProcedure(ctx, rpc[1], params, prefer, accept);
      }
      if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(rest)) throw parseError(`"${rest}" is not a table`);
      const table = tableOrThrow(cache, rest);
      switch (request.method) {
        case 'GET':
        case 'HEAD': return await readTable(ctx, table, params, prefer, accept);
        case 'POST': return await insertRows(ctx, table, params, prefer, accept);
        case 'PATCH': return await updateRows(ctx, table, params, prefer, accept);
        case 'DELETE': return await deleteRows(ctx, table, params, prefer, accept);
        default: throw new ApiError(405, 'PGRST117', `Unsupported HTTP method: ${request.method}`);
      }
    } catch (err) {
      if (!(err instanceof ApiError) && !err?.code) throw err;
      return errorResponse(fromDatabaseError(err, request.auth.role !== 'anon'));
    }
  };
}
