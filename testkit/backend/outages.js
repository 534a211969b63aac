// Outages a test can switch on: for a while, every write to one table (or
// every call of one procedure) answers an error status, as a backend that is
// down for maintenance would. Reads of the table keep working.
const WRITE_METHODS = new Set(['POST', 'PATCH', 'PUT', 'DELETE']);
const NAME = /^[a-z_][a-z0-9_]*$/;

export function createOutages({ now = () => Date.now() } = {}) {
  let outages = [];
  const live = () => {
    const t = now();
    outages = outages.filter((o) => o.until === null || o.until > t);
    return outages;
  };
  return {
    // {table} or {rpc}; forMs (absent = until cleared); status (503).
    add(spec) {
      const table = spec.table === undefined ? null : String(spec.table);
      const rpc = spec.rpc === undefined ? null : String(spec.rpc);
      if ((table === null) === (rpc === null)) throw new Error('an outage names either a table or an rpc');
      if (!NAME.test(table ?? rpc)) throw new Error('an outage names a table or rpc by its plain name');
      const forMs = spec.forMs === undefined || spec.forMs === null ? null : Number(spec.forMs);
      if (forMs !== null && !(Number.isFinite(forMs) && forMs > 0)) throw new Error('forMs must be a positive number');
      const status = Number(spec.status ?? 503);
      if (!Number.isInteger(status) || status < 400 || status > 599) throw new Error('status must be an HTTP error status');
      const entry = {
        table,
        rpc,
        status,
        until: forMs === null ? null : now() + forMs,
        body: { code: String(status), message: 'Service Unavailable: the backend is down for maintenance', details: null, hint: null },
      };
      outages = [...live().filter((o) => o.table !== table || o.rpc !== rpc), entry];
      return entry;
    },
    clear() { outages = []; },
    list() { return live().map((o) => ({ ...o })); },
    // The outage that answers this request, or null.
    match(method, path) {
      if (!path.startsWith('/rest/v1/')) return null;
      const name = path.slice('/rest/v1/'.length);
      return live().find((o) => (o.rpc !== null
        ? name === `rpc/${o.rpc}`
        : name === o.table && WRITE_METHODS.has(method))) ?? null;
    },
  };
}
