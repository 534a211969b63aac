// Row filters of live subscriptions (`column=op.value`) and whether a
// changed row passes one.
const OPS = new Set(['eq', 'neq', 'lt', 'lte', 'gt', 'gte', 'in']);

export function parseChangeFilter(text) {
  if (text === undefined || text === null || text === '') return null;
  const m = /^([A-Za-z_][A-Za-z0-9_]*)=([a-z]+)\.(.*)$/s.exec(String(text));
  if (!m || !OPS.has(m[2])) throw new Error(`invalid filter ${text}`);
  let value = m[3];
  if (m[2] === 'in') {
    if (!value.startsWith('(') || !value.endsWith(')')) throw new Error(`invalid filter ${text}`);
    value = value.slice(1, -1).split(',').map((v) => v.trim().replace(/^"(.*)"$/, '$1'));
  }
  return { column: m[1], op: m[2], value };
}

function compare(a, b) {
  const na = Number(a);
  const nb = Number(b);
  if (a !== '' && b !== '' && Number.isFinite(na) && Number.isFinite(nb)) return na - nb;
  return String(a) < String(b) ? -1 : String(a) > String(b) ? 1 : 0;
}

export function rowPasses(filter, row) {
  if (!filter) return true;
  if (!row || !(filter.column in row)) return false;
  const raw = row[filter.column];
  if (raw === null || raw === undefined) return false;
  const v = typeof raw === 'object' ? JSON.stringify(raw) : String(raw);
  switch (filter.op) {
    case 'eq': return v === filter.value;
    case 'neq': return v !== filter.value;
    case 'lt': return compare(v, filter.value) < 0;
    case 'lte': return compare(v, filter.value) <= 0;
    case 'gt': return compare(v, filter.value) > 0;
    case 'gte': return compare(v, filter.value) >= 0;
    case 'in': return filter.value.includes(v);
    default: return false;
  }
}
