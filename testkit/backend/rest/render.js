// Renders planned nodes as SQL. Identifiers come only from the schema cache
// and are quoted; every value from the request becomes a bound parameter.
export const ident = (name) => `"${String(name).replace(/"/g, '""')}"`;

export class SqlContext {
  constructor(schema) {
    this.schema = schema;
    this.params = [];
    this.aliasCount = 0;
  }

  param(value) {
    this.params.push(value);
    return `$${this.params.length}`;
  }

  alias() {
    const a = `t${this.aliasCount}`;
    this.aliasCount += 1;
    return a;
  }

  table(name) {
    return `${ident(this.schema)}.${ident(name)}`;
  }
}

export function columnExpr(ctx, alias, term) {
  let sql = `${alias}.${ident(term.column)}`;
  for (const step of term.jsonPath ?? []) {
    const key = /^\d+$/.test(step.key) ? `${ctx.param(step.key)}::int` : `${ctx.param(step.key)}::text`;
    sql = `(${sql} ${step.op} ${key})`;
  }
  return sql;
}

function defaultName(term) {
  const path = term.jsonPath ?? [];
  return path.length ? path[path.length - 1].key : term.column;
}

const COMPARE = { eq: '=', neq: '<>', gt: '>', gte: '>=', lt: '<', lte: '<=',
  like: 'like', ilike: 'ilike', match: '~', imatch: '~*' };
const CONTAIN = { cs: '@>', cd: '<@', ov: '&&', sl: '<<', sr: '>>', nxl: '&<', nxr: '&>', adj: '-|-' };
const FTS = { fts: 'to_tsquery', plfts: 'plainto_tsquery', phfts: 'phraseto_tsquery', wfts: 'websearch_to_tsquery' };

const likePattern = (v) => String(v).replace(/\*/g, '%');

function filterSql(ctx, alias, cond) {
  const lhs = columnExpr(ctx, alias, cond);
  const { op, value } = cond;
  let sql;
  if (op === 'is') {
    const v = String(value).toLowerCase();
    sql = v === 'not_null' ? `${lhs} is not null` : `${lhs} is ${v}`;
  } else if (op === 'in') {
    sql = value.length ? `${lhs} in (${value.map((v) => ctx.param(v)).join(', ')})` : 'false';
  } else if (op === 'isdistinct') {
    sql = `${lhs} is distinct from ${ctx.param(value)}`;
  } else if (op in CONTAIN) {
    sql = `${lhs} ${CONTAIN[op]} ${ctx.param(value)}`;
  } else if (op in FTS) {
    const cfg = cond.config ? `${ctx.param(cond.config)}::regconfig, ` : '';
    sql = `to_tsvector(${cfg}${lhs}::text) @@ ${FTS[op]}(${cfg}${ctx.param(value)})`;
  } else {
    const textual = ['like', 'ilike', 'match', 'imatch'].includes(op);
    const left = textual ? `${lhs}::text` : lhs;
    if (cond.quant) {
      const values = value.map((v) => (op === 'like' || op === 'ilike' ? likePattern(v) : v));
      const arrayLiteral = `{${values.map((v) => `"${String(v).replace(/["\\]/g, '\\$&')}"`).join(',')}}`;
      const cast = textual ? '::text[]' : '';
      sql = `${left} ${COMPARE[op]} ${cond.quant}(${ctx.param(arrayLiteral)}${cast})`;
    } else {
      const v = op === 'like' || op === 'ilike' ? likePattern(value) : value;
      sql = `${left} ${COMPARE[op]} ${ctx.param(v)}`;
    }
  }
  return cond.negate ? `not (${sql})` : sql;
}

export function conditionSql(ctx, alias, cond) {
  if (cond.kind === 'filter') return filterSql(ctx, alias, cond);
  const parts = cond.terms.map((t) => conditionSql(ctx, alias, t));
  const joined = parts.length ? `(${parts.join(cond.kind === 'and' ? ' and ' : ' or ')})` : (cond.kind === 'and' ? 'true' : 'false');
  return cond.negate ? `not ${joined}` : joined;
}

function joinSql(embed, parentAlias, childAlias) {
  return embed.rel.pairs.map((p) => `${childAlias}.${ident(p.remote)} = ${parentAlias}.${ident(p.local)}`).join(' and ');
}

// WHERE terms of a node: its own conditions plus an EXISTS for every inner
// embedded child.
export function whereTerms(ctx, node, alias) {
  const terms = node.conditions.map((c) => conditionSql(ctx, alias, c));
  for (const embed of node.embeds) {
    if (!embed.inner) continue;
    const child = ctx.alias();
    const inner = [joinSql(embed, alias, child), ...whereTerms(ctx, embed.node, child)];
    terms.push(`exists (select 1 from ${ctx.table(embed.node.table.name)} ${child} where ${inner.join(' and ')})`);
  }
  return terms;
}

export function orderSql(ctx, node, alias) {
  if (!node.order.length) return '';
  const terms = node.order.map((o) => {
    const dir = o.descending ? 'desc' : 'asc';
    const nulls = o.nulls ? ` nulls ${o.nulls}` : '';
    return `${columnExpr(ctx, alias, o)} ${dir}${nulls}`;
  });
  return ` order by ${terms.join(', ')}`;
}

export function windowSql(ctx, limit, offset) {
  let sql = '';
  if (limit !== null && limit !== undefined) sql += ` limit ${ctx.param(limit)}::bigint`;
  if (offset) sql += ` offset ${ctx.param(offset)}::bigint`;
  return sql;
}

function embedSql(ctx, embed, parentAlias) {
  const child = ctx.alias();
  const node = embed.node;
  const where = [joinSql(embed, parentAlias, child), ...whereTerms(ctx, node, child)].join(' and ');
  const list = selectList(ctx, node, child).join(', ');
  const rowAlias = `${child}_r`;
  const from = `${ctx.table(node.table.name)} ${child}`;
  if (embed.rel.kind === 'm2o') {
    return `(select row_to_json(${rowAlias}) from (select ${list} from ${from} where ${where} limit 1) ${rowAlias})`;
  }
  const tail = orderSql(ctx, node, child) + windowSql(ctx, node.limit, node.offset);
  return `(select coalesce(json_agg(${rowAlias}), '[]') from (select ${list} from ${from} where ${where}${tail}) ${rowAlias})`;
}

// The output columns of a node, each `expr as "name"`.
export function selectList(ctx, node, alias) {
  const out = [];
  for (const item of node.items) {
    if (item.type === 'star') {
      for (const name of node.table.columns.keys()) out.push(`${alias}.${ident(name)} as ${ident(name)}`);
    } else if (item.type === 'field') {
      const expr = columnExpr(ctx, alias, item);
      const cast = item.cast ? `::${item.cast}` : '';
      out.push(`${expr}${cast} as ${ident(item.alias ?? defaultName(item))}`);
    } else {
      out.push(`${embedSql(ctx, item.embed, alias)} as ${ident(item.embed.outName)}`);
    }
  }
  return out;
}
