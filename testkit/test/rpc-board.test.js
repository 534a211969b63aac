// The board's procedures, checked against the match rows themselves.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { backendForTests, signedIn, userIdOf } from './helpers.js';

const AUTO = ['greenhouse', 'ashby', 'workable', 'bamboohr', 'rippling', 'pinpoint', 'recruitee', 'workday',
  'smartrecruiters', 'jazzhr', 'lever', 'oracle', 'custom'];

let backend;
let sb;
let uid;
let rows;

before(async () => {
  backend = await backendForTests();
  ({ sb } = await signedIn(backend, 'candidate'));
  uid = userIdOf(backend, 'candidate');
  const { data } = await sb.from('user_job_matches')
    .select('job_id, score_band, jobs:job_id!inner(board_ats, ats_type, remote_type, place_id, state, closed_at, is_active, requires_us_person)')
    .eq('user_id', uid).limit(1000);
  rows = data.filter((r) => r.jobs.closed_at === null || r.jobs.is_active);
});
after(() => backend.stop());

const tally = (list, key) => list.reduce((acc, r) => ({ ...acc, [key(r)]: (acc[key(r)] ?? 0) + 1 }), {});

describe('counts', () => {
  it('band counts equal the open matches per band under the same filters', async () => {
    const { data, error } = await sb.rpc('board_band_counts', { p_user_id: uid, p_ats_types: AUTO, p_board_ats: AUTO, p_remote: ['Remote', 'Hybrid'], p_us_person_ineligible: true });
    assert.equal(error, null);
    const kept = rows.filter((r) => AUTO.includes(r.jobs.board_ats) && ['Remote', 'Hybrid'].includes(r.jobs.remote_type) && !r.jobs.requires_us_person);
    assert.deepEqual(Object.fromEntries(data.map((d) => [d.score_band, d.n])), tally(kept, (r) => r.score_band));
  });

  it('facet counts give each remote option its own count, ignoring the remote choice itself', async () => {
    const options = ['Remote', 'Hybrid', 'On-site'].map((v) => ({ key: v.toLowerCase(), value: v }));
    const { data, error } = await sb.rpc('board_facet_counts', { p_user_id: uid, p_dimension: 'remote', p_options: options, p_remote: ['Remote'] });
    assert.equal(error, null);
    const expected = tally(rows, (r) => r.jobs.remote_type.toLowerCase());
    assert.deepEqual(Object.fromEntries(data.map((d) => [d.key, d.n])), expected);
  });

  it('another candidate\'s counts are refused', async () => {
    const { error } = await sb.rpc('board_band_counts', { p_user_id: userIdOf(backend, 'recruiter') });
    assert.equal(error.code, '42501');
  });

  it('the cached supply misses first, then answers what board_ats_counts computed', async () => {
    const args = { p_user_id: uid, p_ats_types: AUTO, p_board_ats: AUTO, p_sponsorship: 'any' };
    assert.deepEqual((await sb.rpc('ats_supply_cached', args)).data, { state: 'miss' });
    const counted = await sb.rpc('board_ats_counts', args);
    assert.deepEqual(Object.fromEntries(counted.data.map((d) => [d.board_ats, d.n])), tally(rows.filter((r) => AUTO.includes(r.jobs.board_ats)), (r) => r.jobs.board_ats));
    assert.ok(counted.data.every((d) => d.auto === true));
    const cached = await sb.rpc('ats_supply_cached', args);
    assert.equal(cached.data.state, 'fresh');
    assert.deepEqual(cached.data.rows, counted.data);
  });
});

describe('locations', () => {
  it('expands a place by its radius and keeps picked states', async () => {
    const search = await sb.rpc('us_places_search', { p_q: 'Austin TX', p_limit: 5 });
    const austin = search.data.find((p) => p.kind === 'place');
    assert.equal(austin.label, 'Austin, TX');
    const { data } = await sb.rpc('location_pick_sets', { p_locations: [{ type: 'place', placeId: austin.place_id, radiusMi: 50 }, { type: 'state', state: 'co' }] });
    const [picks] = data;
    const names = (await sb.from('us_places').select('name').in('id', picks.place_ids)).data.map((p) => p.name).sort();
    assert.deepEqual(names, ['Austin', 'Round Rock']);
    assert.deepEqual(picks.states, ['CO']);
  });

  it('location rows hold local postings first, then remote ones, and nothing else', async () => {
    const { data: [picks] } = await sb.rpc('location_pick_sets', { p_locations: [{ type: 'state', state: 'TX' }] });
    const { data, error } = await sb.rpc('board_location_rows', { p_user_id: uid, p_place_ids: picks.place_ids, p_states: picks.states, p_limit: 200 });
    assert.equal(error, null);
    const byId = new Map(rows.map((r) => [r.job_id, r]));
    const local = data.filter((h) => h.is_local);
    assert.ok(local.length > 0 && local.every((h) => byId.get(h.job_id).jobs.state === 'TX'));
    assert.ok(data.slice(local.length).every((h) => !h.is_local && byId.get(h.job_id).jobs.remote_type === 'Remote'));
    assert.equal(data.length, rows.filter((r) => r.jobs.state === 'TX' || r.jobs.remote_type === 'Remote').length);
  });
});

describe('passed roles', () => {
  it('pass, unpass and import keep one list and count what was new', async () => {
    const before = (await sb.rpc('candidate_passed_roles', { p_candidate: uid })).data;
    const fresh = rows.map((r) => r.job_id).filter((id) => !before.includes(id)).slice(0, 3);
    assert.equal((await sb.rpc('candidate_pass_role', { p_candidate: uid, p_job_id: fresh[0] })).data, true);
    const imported = await sb.rpc('candidate_pass_roles_import', { p_candidate: uid, p_job_ids: [...fresh, before[0]] });
    assert.deepEqual(imported.data, { imported: 2, already: 2 });
    await sb.rpc('candidate_unpass_role', { p_candidate: uid, p_job_id: fresh[1] });
    const after = (await sb.rpc('candidate_passed_roles', { p_candidate: uid })).data;
    assert.deepEqual([...after].sort(), [...before, fresh[0], fresh[2]].sort());
  });
});
