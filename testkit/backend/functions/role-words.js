// How typed role text is judged: words too generic to be a role on their
// own, and the title-casing of a new role.
const GENERIC = new Set(['job', 'jobs', 'work', 'role', 'roles', 'position', 'anything', 'any', 'remote',
  'manager', 'engineer', 'analyst', 'specialist', 'associate', 'assistant', 'lead', 'senior', 'junior',
  'intern', 'staff', 'employee', 'worker', 'consultant', 'developer', 'director', 'officer', 'hybrid',
  'full time', 'part time', 'contract', 'entry level']);

export const cleanRoleText = (text) => String(text ?? '').replace(/[\\/|]+/g, ' ').replace(/\s+/g, ' ').trim().slice(0, 200);

export function isGenericRole(text) {
  const key = cleanRoleText(text).toLowerCase().replace(/[^a-z0-9 ]+/g, ' ').replace(/\s+/g, ' ').trim();
  return key.length < 2 || GENERIC.has(key) || !/[a-z]/.test(key);
}

const SMALL = new Set(['and', 'of', 'for', 'the', 'in', 'to', 'a', 'an', 'at', 'on']);
const UPPER = new Set(['qa', 'it', 'hr', 'ui', 'ux', 'ai', 'ml', 'sre', 'seo', 'vp', 'cfo', 'cto', 'grc']);

export function titleCase(text) {
  return cleanRoleText(text).toLowerCase().split(' ').map((w, i) => {
    if (UPPER.has(w)) return w.toUpperCase();
    if (i > 0 && SMALL.has(w)) return w;
    return w.charAt(0).toUpperCase() + w.slice(1);
  }).join(' ');
}
