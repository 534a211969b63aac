// Data every backend starts with, demo or not: places, the role catalogue,
// the company career sites and the runtime settings.
import { insertRows } from './insert.js';
import { ROLES } from './catalog.js';
import { PLACES } from './places.js';

export const CUSTOM_SITES = [
  { host: 'careers.globexcorp.example', posting_path: '^/jobs/[0-9]+/?$', apply_mode: 'auto', needs_mailbox: false },
  { host: 'jobs.initrode.example', posting_path: '^/openings/[a-z0-9-]+$', apply_mode: 'auto', needs_mailbox: true },
  { host: 'careers.umbrella.example', posting_path: '^/position/[0-9]+$', apply_mode: 'manual', needs_mailbox: false },
];

export const RUNTIME_CONFIG = {
  apply_model: 'gpt-4.1-mini',
  generation_model: 'gpt-4.1',
  ai_relay_region: 'us-east-1',
  claude_plan_operators: { user_ids: [] },
  icims_canary: { enabled: false, user_ids: [] },
  manual_apply_visible: true,
  board_clearance_fence_enabled: true,
  ats_unlocks_enabled: true,
  d2c_desktop_enabled: true,
  candidate_home_enabled: true,
  role_typeahead_enabled: true,
};

export async function seedReference(db) {
  await insertRows(db, 'public.us_places', PLACES.map(([name, state, lat, lon, population], i) => ({
    id: 1001 + i, name, state, lat, lon, population,
  })));
  await insertRows(db, 'public.role_catalog', ROLES.map(([slug, label, family, popularity]) => ({
    slug, label, family, target_role: label, popularity,
  })));
  await insertRows(db, 'public.custom_ats_sites', CUSTOM_SITES);
  await insertRows(db, 'public.app_runtime_config', Object.entries(RUNTIME_CONFIG).map(([key, value]) => ({ key, value })));
}

export const placeId = (name, state) => {
  const i = PLACES.findIndex(([n, s]) => n === name && s === state);
  if (i < 0) throw new Error(`unknown place ${name}, ${state}`);
  return 1001 + i;
};
