// Checks a parsed request against the schema cache and arranges it as a tree
// of nodes: one per table, with its output items, embedded children and the
// conditions, order and window that apply to it.
import { ApiError, parseError } from './errors.js';
import { parseFilterParam, parseOrder } from './parse-filter.js';

export const RESERVED_PARAMS = new Set(['select', 'order', 'limit', 'offset', 'on_conflict', 'columns']);

export function tableOrThrow(cache, name) {
  const table = cache.tables.get(name);
  if (!table) {
    throw new ApiError(404, 'PGRST205', `Could not find the table '${cache.schema}.${name}' in the schema cache`);
  }
  return table;
}

export function columnOrThrow(table, name) {
  const column = table.columns.get(name);
  if (!column) {
    throw new ApiError(400, '42703', `column ${table.name}.${name} does not exist`);
  }
  return column;
}

// How `embed` (by table name, or by a foreign-key column of `from`) joins to
// `from`.
export function resolveRelationship(cache, from, embed) {
  const candidates = [];
  const byColumn = from.foreignKeys.filter((fk) => fk.columns.length === 1 && fk.columns[0] === embed.name);
  if (byColumn.length) {
    for (const fk of byColumn) candidates.push({ kind: 'm2o', target: fk.refTable, fk });
  } else {
    const target = cache.tables.get(embed.name);
    if (target) {
      for (const fk of from.foreignKeys) if (fk.refTable === target.name) candidates.push({ kind: 'm2o', target: target.name, fk });
      for (const fk of target.foreignKeys) if (fk.refTable === from.name) candidates.push({ kind: 'o2m', target: target.name, fk });
    }
  }
  const hinted = embed.hint
    ? candidates.filter((c) => c.fk.name === embed.hint || c.fk.columns.includes(embed.hint) || c.fk.refColumns.includes(embed.hint))
    : candidates;
  if (hinted.length === 0) {
    throw new ApiError(400, 'PGRST200', `Could not find a relationship between '${from.name}' and '${embed.name}' in the schema cache`, {
      hint: 'Check the embedded resource name and the foreign keys between the two tables.',
    });
  }
  if (hinted.length > 1) {
    throw new ApiError(300, 'PGRST201', `Could not embed because more than one relationship was found for '${from.name}' and '${embed.name}'`, {
      details: hinted.map((c) => ({ relationship: c.fk.name, cardinality: c.kind === 'm2o' ? 'many-to-one' : 'one-to-many' })),
      hint: `Try changing '${embed.name}' to one of the relationship names`,
    });
  }
  const rel = hinted[0];
  const pairs = rel.kind === 'm2o'
    ? rel.fk.columns.map((c, i) => ({ local: c, remote: rel.fk.refColumns[i] }))
    : rel.fk.columns.map((c, i) => ({ local: rel.fk.refColumns[i], remote: c }));
  return { kind: rel.kind, target: rel.target, pairs };
}

function checkPath(table, term) {
  columnOrThrow(table, term.column);
  return term;
}

function checkCondition(table, cond) {
  if (cond.kind === 'filter') return checkPath(table, cond);
  cond.terms.forEach((t) => checkCondition(table, t));
  return cond;
}

export function planNode(cache, table, items) {
  const node = { table, items: [], embeds: [], conditions: [], order: [], limit: null, offset: null };
  for (const item of items) {
    if (item.type === 'star') node.items.push(item);
    else if (item.type === 'field') node.items.push(checkPath(table, item));
    else {
      const rel = resolveRelationship(cache, table, item);
      const child = planNode(cache, tableOrThrow(cache, rel.target), item.select.length ? item.select : [{ type: 'star' }]);
      const embed = { outName: item.alias ?? item.name, names: [item.alias, item.name].filter(Boolean), rel, inner: item.inner, node: child };
      node.embeds.push(embed);
      node.items.push({ type: 'embed', embed });
    }
  }
  return node;
}

function nodeAtPath(root, path, key) {
  let node = root;
  for (const name of path) {
    const embed = node.embeds.find((e) => e.names.includes(name));
    if (!embed) {
      throw new ApiError(400, 'PGRST108', `'${name}' is not an embedded resource in this request`, {
        hint: `Verify that '${name}' is included in the 'select' query parameter.`,
        details: key,
      });
    }
    node = embed.node;
  }
  return node;
}

function parseWindowNumber(value, what) {
  if (!/^\d+$/.test(value)) throw parseError(`"${value}" is not a valid ${what}`);
  return Number(value);
}

// Places every non-reserved query parameter (a filter) and the order, limit
// and offset parameters (also `path.order` etc.) on their nodes.
export function applyQueryParams(root, params, { skip = new Set() } = {}) {
  for (const [key, value] of params) {
    if (skip.has(key) || RESERVED_PARAMS.has(key) || key === 'apikey') continue;
    const segments = key.split('.');
    const last = segments[segments.length - 1];
    if (['order', 'limit', 'offset'].includes(last) && !key.includes('->')) {
      const node = nodeAtPath(root, segments.slice(0, -1), key);
      if (last === 'order') node.order = parseOrder(value).map((o) => checkPath(node.table, o));
      else node[last] = parseWindowNumber(value, last);
      continue;
    }
    const { path, condition } = parseFilterParam(key, value);
    const node = nodeAtPath(root, path, key);
    node.conditions.push(checkCondition(node.table, condition));
  }
  if (params.has('order')) root.order = parseOrder(params.get('order')).map((o) => checkPath(root.table, o));
  if (params.has('limit')) root.limit = parseWindowNumber(params.get('limit'), 'limit');
  if (params.has('offset')) root.offset = parseWindowNumber(params.get('offset'), 'offset');
  return root;
}
