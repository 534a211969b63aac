// Procedures around a candidate's account: employer limits, the
// application password, run responses, home figures and marks, telemetry,
// partner membership and role search.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { backendForTests, signedIn, userIdOf } from './helpers.js';

let backend;
let candidate;
let recruiter;
let admin;
let uid;

before(async () => {
  backend = await backendForTests();
  candidate = await signedIn(backend, 'candidate');
  recruiter = await signedIn(backend, 'recruiter');
  admin = await signedIn(backend, 'admin');
  uid = userIdOf(backend, 'candidate');
});
after(() => backend.stop());

describe('employer limits', () => {
  it('lists only blocks still in force, finds them by posting link, and lifts one once', async () => {
    const { data: limits } = await candidate.sb.rpc('employer_limits_for_candidate', { p_candidate: uid });
    assert.equal(limits.length, 2);
    assert.ok(limits.every((l) => l.blocked_until >= new Date().toISOString().slice(0, 10)));
    const found = await candidate.sb.rpc('employer_limit_lookup', { p_candidate: uid, p_urls: [limits[0].source_url, 'https://example.org/not-a-posting'] });
    assert.deepEqual(found.data.map((r) => [r.id, r.matched_url]), [[limits[0].id, limits[0].source_url]]);
    assert.equal((await candidate.sb.rpc('employer_limit_lift', { p_candidate: uid, p_limit_id: limits[0].id, p_note: 'spoke to them' })).error, null);
    assert.equal((await candidate.sb.rpc('employer_limits_for_candidate', { p_candidate: uid })).data.length, 1);
    assert.equal((await candidate.sb.rpc('employer_limit_lift', { p_candidate: uid, p_limit_id: limits[0].id, p_note: null })).error.code, 'P0002');
  });
});

describe('application password', () => {
  it('rejects passwords that break a rule', async () => {
    for (const bad of ['Short1!', 'nouppercase123!', 'NOLOWERCASE123!', 'NoDigitsHere!!', 'NoSymbols12345', 'Has a blank 1!A', 'x'.repeat(65)]) {
      const { error } = await candidate.sb.rpc('candidate_ats_password_set', { p_candidate_user_id: uid, p_password: bad });
      assert.equal(error?.code, '22023', bad);
    }
  });

  it('set bumps the version, reveal gives it back, and an older account can adopt it', async () => {
    const before = await candidate.sb.from('candidate_ats_passwords').select('version').eq('candidate_user_id', uid).single();
    const set = await candidate.sb.rpc('candidate_ats_password_set', { p_candidate_user_id: uid, p_password: 'Fresh-Pass-2026!' });
    assert.deepEqual(set.data, [{ out_version: before.data.version + 1, out_source: 'set' }]);
    assert.equal((await candidate.sb.rpc('candidate_ats_password_reveal', { p_candidate_user_id: uid })).data, 'Fresh-Pass-2026!');
    const accounts = await candidate.sb.from('candidate_ats_accounts').select('id, password_source, candidate_password_version').eq('candidate_user_id', uid).eq('password_source', 'candidate');
    const older = accounts.data.find((a) => a.candidate_password_version < before.data.version + 1);
    assert.equal((await candidate.sb.rpc('ats_account_adopt_candidate_password', { p_account: older.id })).error, null);
    assert.equal((await candidate.sb.rpc('ats_account_reveal', { p_account: older.id })).data, 'Fresh-Pass-2026!');
    const adopted = await candidate.sb.from('candidate_ats_accounts').select('candidate_password_version').eq('id', older.id).single();
    assert.equal(adopted.data.candidate_password_version, before.data.version + 1);
  });

  it('other people get 42501, and a candidate without a password P0002', async () => {
    assert.equal((await recruiter.sb.rpc('candidate_ats_password_reveal', { p_candidate_user_id: uid })).error.code, '42501');
    const book = await recruiter.sb.from('recruiter_assignments').select('candidate_user_id').eq('is_active', true).limit(1).single();
    assert.equal((await recruiter.sb.rpc('candidate_ats_password_reveal', { p_candidate_user_id: book.data.candidate_user_id })).error.code, 'P0002');
  });
});

describe('runs, home figures and marks', () => {
  it('records an employer response on a run and refuses unknown responses', async () => {
    const run = await candidate.sb.from('application_runs').select('id').eq('user_id', uid).eq('outcome', 'applied').eq('response_status', 'none').limit(1).single();
    const set = await candidate.sb.rpc('application_run_set_response', { p_run: run.data.id, p_status: 'offer' });
    assert.equal(set.data.response_status, 'offer');
    assert.ok(Date.parse(set.data.response_at) > Date.now() - 60_000);
    assert.equal((await candidate.sb.rpc('application_run_set_response', { p_run: run.data.id, p_status: 'ghosted' })).error.code, '22023');
    assert.equal((await recruiter.sb.rpc('application_run_set_response', { p_run: run.data.id, p_status: 'offer' })).error.code, 'P0002');
  });

  it('home figures count the candidate\'s own real runs', async () => {
    const runs = await candidate.sb.from('application_runs').select('outcome, dry_run').eq('user_id', uid);
    const real = runs.data.filter((r) => !r.dry_run);
    const { data } = await candidate.sb.rpc('candidate_home_stats', { p_days: 7, p_tz: 'America/Chicago' });
    assert.equal(data.total_runs, real.length);
    assert.equal(data.submitted, real.filter((r) => ['applied', 'applied_with_incident'].includes(r.outcome)).length);
    assert.ok(data.week_runs > 0 && data.week_runs < data.total_runs);
  });

  it('marks the tour as seen, and refuses an unknown time zone with 22023', async () => {
    assert.equal((await candidate.sb.rpc('candidate_home_flags')).data.desktop_tour_seen_at, null);
    const bad = await candidate.sb.rpc('candidate_ui_mark', { p_event: 'desktop_tour_seen', p_version: 1, p_time_zone: 'Mars/Olympus', p_app_version: '0.1.0' });
    assert.equal(bad.error.code, '22023');
    assert.equal((await candidate.sb.rpc('candidate_ui_mark', { p_event: 'desktop_tour_seen', p_version: 1, p_time_zone: null, p_app_version: '0.1.0' })).data, true);
    assert.ok((await candidate.sb.rpc('candidate_home_flags')).data.desktop_tour_seen_at);
  });

  it('takes telemetry for a candidate one may act for', async () => {
    const args = { p_action: 'start', p_client_run_id: randomUUID(), p_candidate_user_id: uid, p_payload: { app_version: '0.1.0' } };
    assert.deepEqual((await candidate.sb.rpc('ingest_application_run_telemetry', args)).data, { accepted: true });
    assert.equal((await candidate.sb.rpc('ingest_application_run_telemetry', { ...args, p_action: 'explode' })).error.code, '22023');
    assert.equal((await recruiter.sb.rpc('ingest_application_run_telemetry', args)).error.code, '42501');
  });
});

describe('partner membership', () => {
  it('tells operators from candidates', async () => {
    assert.deepEqual((await candidate.sb.rpc('my_partner_membership')).data, []);
    assert.equal((await recruiter.sb.rpc('my_partner_membership')).data[0].role, 'recruiter');
    assert.equal((await admin.sb.rpc('my_partner_membership')).data[0].role, 'partner_admin');
    assert.equal((await candidate.sb.rpc('my_cost_visibility')).data, true);
    assert.equal((await recruiter.sb.rpc('my_cost_visibility')).data, false);
  });

  it('lists the partner\'s candidates for admins only, and an unknown argument is PGRST202', async () => {
    const args = { p_recruiter: null, p_unassigned: false, p_search: null, p_mode: null, p_tag: null, p_limit: 1000, p_offset: 0 };
    const listed = await admin.sb.rpc('partner_candidates', { ...args, p_counts: true });
    assert.equal(listed.error, null);
    assert.equal(listed.data.rows.length, listed.data.total);
    assert.equal(listed.data.rows.filter((r) => r.is_draft).length, listed.data.counts.drafts);
    const search = await admin.sb.rpc('partner_candidates', { ...args, p_search: 'webb' });
    assert.deepEqual(search.data.rows.map((r) => r.last_name), ['Webb']);
    const unknown = await admin.sb.rpc('partner_candidates', { ...args, p_counts: false, p_cursor: 'x' });
    assert.deepEqual([unknown.status, unknown.error.code], [404, 'PGRST202']);
    assert.equal((await recruiter.sb.rpc('partner_candidates', args)).error.code, '42501');
  });
});

it('role search ranks exact, then prefix, then contains', async () => {
  const { data } = await candidate.sb.rpc('role_search', { p_q: 'data analyst', p_limit: 8 });
  assert.deepEqual(data.map((r) => [r.label, r.match]), [['Data Analyst', 'exact'], ['Senior Data Analyst', 'contains']]);
  assert.equal((await candidate.sb.rpc('role_typeahead_enabled')).data, true);
});
