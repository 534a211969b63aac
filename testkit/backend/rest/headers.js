// The request headers that steer the table API: Prefer, Accept and Range.
export function parsePrefer(headerValue) {
  const prefer = {};
  for (const part of String(headerValue ?? '').split(',')) {
    const [k, v] = part.trim().split('=');
    if (k) prefer[k.trim()] = (v ?? '').trim();
  }
  return {
    returnMode: prefer.return ?? 'minimal',
    count: ['exact', 'planned', 'estimated'].includes(prefer.count) ? prefer.count : null,
    resolution: prefer.resolution === 'merge-duplicates' ? 'merge' : prefer.resolution === 'ignore-duplicates' ? 'ignore' : null,
    missingDefault: prefer.missing === 'default',
    rollback: prefer.tx === 'rollback',
  };
}

export function parseAccept(headerValue) {
  const accept = String(headerValue ?? '');
  return {
    single: accept.includes('application/vnd.pgrst.object'),
    stripNulls: accept.includes('nulls=stripped'),
  };
}

// `Range: 0-9` → {offset: 0, limit: 10}; open end `5-` → {offset: 5}.
export function parseRange(headerValue) {
  const m = /^\s*(\d+)-(\d*)\s*$/.exec(String(headerValue ?? ''));
  if (!m) return null;
  const offset = Number(m[1]);
  const limit = m[2] === '' ? null : Math.max(0, Number(m[2]) - offset + 1);
  return { offset, limit };
}

export function contentRange(offset, rowCount, total) {
  const range = rowCount > 0 ? `${offset}-${offset + rowCount - 1}` : '*';
  return `${range}/${total ?? '*'}`;
}
