// Failures a test can arrange: the next N requests whose method and path
// match answer with a chosen status and body instead of being served.
export function createFaults() {
  let faults = [];
  return {
    add(fault) {
      const entry = {
        method: fault.method ? String(fault.method).toUpperCase() : null,
        path: String(fault.path ?? ''),
        status: Number(fault.status ?? 500),
        body: fault.body ?? { code: 'PGRST002', message: 'Could not query the database for the schema cache. Retrying.', details: null, hint: null },
        times: Number.isInteger(fault.times) && fault.times > 0 ? fault.times : 1,
        delayMs: Number(fault.delayMs ?? 0),
      };
      if (!entry.path.startsWith('/')) throw new Error('a fault needs a path starting with /');
      faults.push(entry);
      return entry;
    },
    clear() { faults = []; },
    // The fault for this request, counted as used, or null.
    take(method, path) {
      const hit = faults.find((f) => (!f.method || f.method === method) && path.startsWith(f.path));
      if (!hit) return null;
      hit.times -= 1;
      if (hit.times <= 0) faults = faults.filter((f) => f !== hit);
      return hit;
    },
  };
}
