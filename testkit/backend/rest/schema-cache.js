// What the HTTP layer knows of the exposed schema: tables with their
// columns, keys and foreign keys, and the remote procedures with their
// arguments. Read once from the catalogue at start; requests are checked
// against it before any SQL is built.
export async function loadSchemaCache(db, schema = 'public') {
  const columns = await db.query(
    `select c.table_name, c.column_name, c.data_type, c.udt_name, c.ordinal_position
       from information_schema.columns c
       join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name
      where c.table_schema = $1 and t.table_type = 'BASE TABLE'
      order by c.table_name, c.ordinal_position`, [schema]);
  const keys = await db.query(
    `select con.conname, con.contype, cl.relname as table_name,
            array(select a.attname from unnest(con.conkey) with ordinality k(n, i)
                  join pg_attribute a on a.attrelid = con.conrelid and a.attnum = k.n order by k.i)::text[] as cols,
            fcl.relname as ref_table,
            array(select a.attname from unnest(con.confkey) with ordinality k(n, i)
                  join pg_attribute a on a.attrelid = con.confrelid and a.attnum = k.n order by k.i)::text[] as ref_cols
       from pg_constraint con
       join pg_class cl on cl.oid = con.conrelid
       join pg_namespace ns on ns.oid = cl.relnamespace
       left join pg_class fcl on fcl.oid = con.confrelid
      where ns.nspname = $1 and con.contype in ('p', 'u', 'f')`, [schema]);
  const functions = await db.query(
    `select p.proname as name, p.proretset as returns_set,
            coalesce(p.proargnames, '{}')::text[] as arg_names,
            coalesce(p.proargmodes::text[], '{}') as arg_modes,
            array(select format_type(t, null) from unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) t)::text[] as arg_types,
            p.pronargs as n_in, p.pronargdefaults as n_defaults,
            format_type(p.prorettype, null) as return_type,
            rt.typtype as return_kind, rt.typrelid as return_relid,
            p.provolatile as volatility
       from pg_proc p
       join pg_namespace ns on ns.oid = p.pronamespace
       join pg_type rt on rt.oid = p.prorettype
      where ns.nspname = $1 and p.prokind = 'f'`, [schema]);
  const relColumns = await db.query(
    `select a.attrelid::int as relid, a.attname, format_type(a.atttypid, null) as type
       from pg_attribute a join pg_class c on c.oid = a.attrelid
       join pg_namespace ns on ns.oid = c.relnamespace
      where ns.nspname = $1 and a.attnum > 0 and not a.attisdropped
      order by a.attrelid, a.attnum`, [schema]);
  return buildSchemaCache({
    schema,
    columns: columns.rows,
    keys: keys.rows,
    functions: functions.rows,
    relColumns: relColumns.rows,
  });
}

export function buildSchemaCache({ schema, columns, keys, functions, relColumns }) {
  const tables = new Map();
  for (const c of columns) {
    if (!tables.has(c.table_name)) {
      tables.set(c.table_name, { name: c.table_name, columns: new Map(), primaryKey: [], uniques: [], foreignKeys: [] });
    }
    tables.get(c.table_name).columns.set(c.column_name, { name: c.column_name, type: pgTypeName(c) });
  }
  for (const k of keys) {
    const t = tables.get(k.table_name);
    if (!t) continue;
    if (k.contype === 'p') t.primaryKey = k.cols;
    if (k.contype === 'p' || k.contype === 'u') t.uniques.push(k.cols);
    if (k.contype === 'f' && tables.has(k.ref_table)) {
      t.foreignKeys.push({ name: k.conname, table: k.table_name, columns: k.cols, refTable: k.ref_table, refColumns: k.ref_cols });
    }
  }
  const byRelid = new Map();
  for (const r of relColumns) {
    if (!byRelid.has(r.relid)) byRelid.set(r.relid, []);
    byRelid.get(r.relid).push({ name: r.attname, type: r.type });
  }
  const procedures = new Map();
  for (const f of functions) {
    const list = procedures.get(f.name) ?? [];
    list.push(describeFunction(f, byRelid));
    procedures.set(f.name, list);
  }
  return { schema, tables, procedures };
}

function pgTypeName(c) {
  if (c.data_type === 'ARRAY') return `${c.udt_name.replace(/^_/, '')}[]`;
  if (c.data_type === 'USER-DEFINED') return c.udt_name;
  return c.udt_name;
}

function describeFunction(f, byRelid) {
  const modes = f.arg_modes.length ? f.arg_modes : f.arg_types.map(() => 'i');
  const inputs = [];
  const outputs = [];
  f.arg_types.forEach((type, i) => {
    const arg = { name: f.arg_names[i] ?? '', type };
    if (modes[i] === 'i' || modes[i] === 'b' || modes[i] === 'v') inputs.push(arg);
    if (modes[i] === 'o' || modes[i] === 'b' || modes[i] === 't') outputs.push(arg);
  });
  const firstDefault = inputs.length - f.n_defaults;
  inputs.forEach((arg, i) => { arg.required = i < firstDefault; });
  let resultColumns = null;
  if (outputs.length) resultColumns = outputs;
  else if (f.return_kind === 'c' && byRelid.has(f.return_relid)) resultColumns = byRelid.get(f.return_relid);
  return {
    name: f.name,
    inputs,
    returnsSet: f.returns_set,
    returnType: f.return_type,
    returnsVoid: f.return_type === 'void',
    resultColumns,
    volatile: f.volatility === 'v',
  };
}
