// Writing tables with supabase-js: inserts, upserts on the run key, updates
// and deletes with their safeguards, and the row rules on writes.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, describe, it } from 'node:test';
import { backendForTests, signedIn, userIdOf } from './helpers.js';

let backend;
let candidate;
let recruiter;
let uid;

before(async () => {
  backend = await backendForTests();
  candidate = await signedIn(backend, 'candidate');
  recruiter = await signedIn(backend, 'recruiter');
  uid = userIdOf(backend, 'candidate');
});
after(() => backend.stop());

const runRow = (overrides = {}) => ({
  user_id: uid, run_id: randomUUID(), outcome: 'applied', result_code: 'APPLIED', job_url: 'https://boards.greenhouse.io/acme/jobs/1',
  model: null, cost_usd: 0.12, tool_count: 30, duration_ms: 60000, dry_run: false, started_at: new Date().toISOString(), ...overrides,
});

describe('application run rows', () => {
  it('an upsert on (user_id, run_id) inserts once and then replaces, keeping the row id', async () => {
    const row = runRow();
    const first = await candidate.sb.from('application_runs').upsert(row, { onConflict: 'user_id,run_id' }).select('id, outcome').single();
    assert.equal(first.error, null);
    assert.equal(first.status, 201);
    const second = await candidate.sb.from('application_runs').upsert({ ...row, outcome: 'failed_form', failure_stage: 'form' }, { onConflict: 'user_id,run_id' }).select('id, outcome, failure_stage').single();
    assert.deepEqual(second.data, { id: first.data.id, outcome: 'failed_form', failure_stage: 'form' });
    const { count } = await candidate.sb.from('application_runs').select('id', { count: 'exact', head: true }).eq('run_id', row.run_id);
    assert.equal(count, 1);
  });

  it('ignore-duplicates keeps the first row', async () => {
    const row = runRow();
    await candidate.sb.from('application_runs').insert(row);
    const again = await candidate.sb.from('application_runs').upsert({ ...row, outcome: 'crashed' }, { onConflict: 'user_id,run_id', ignoreDuplicates: true }).select();
    assert.deepEqual(again.data, []);
    const stored = await candidate.sb.from('application_runs').select('outcome').eq('run_id', row.run_id).single();
    assert.equal(stored.data.outcome, 'applied');
  });

  it('a plain insert of an existing run key is a uniqueness violation', async () => {
    const row = runRow();
    assert.equal((await candidate.sb.from('application_runs').insert(row)).error, null);
    const { error, status } = await candidate.sb.from('application_runs').insert(row);
    assert.deepEqual([status, error.code], [409, '23505']);
  });

  it('a recruiter writes runs for an assigned candidate, never for others or in another name', async () => {
    const book = await recruiter.sb.from('recruiter_assignments').select('candidate_user_id').eq('is_active', true).limit(1).single();
    const mine = runRow({ user_id: book.data.candidate_user_id, operated_by_user_id: recruiter.user.id });
    assert.equal((await recruiter.sb.from('application_runs').insert(mine)).error, null);
    const notMine = await recruiter.sb.from('application_runs').insert(runRow({ operated_by_user_id: recruiter.user.id }));
    assert.deepEqual([notMine.status, notMine.error.code], [403, '42501']);
    const spoofed = await recruiter.sb.from('application_runs').insert(runRow({ user_id: book.data.candidate_user_id, operated_by_user_id: uid }));
    assert.equal(spoofed.error.code, '42501');
  });

  it('bulk inserts with missing keys take the column defaults', async () => {
    const rows = [runRow(), { user_id: uid, run_id: randomUUID(), outcome: 'crashed' }];
    const { data, error } = await candidate.sb.from('application_runs').insert(rows, { defaultToNull: false }).select('outcome, cost_usd, dry_run, response_status');
    assert.equal(error, null);
    assert.deepEqual(data[1], { outcome: 'crashed', cost_usd: 0, dry_run: false, response_status: 'none' });
  });

  it('unknown columns are refused before anything is written', async () => {
    const { error, status } = await candidate.sb.from('application_runs').insert({ ...runRow(), sneaky: 1 });
    assert.deepEqual([status, error.code], [400, 'PGRST204']);
  });
});

describe('profile updates', () => {
  it('an update returns the changed row, derives columns and records a revision', async () => {
    const before = await candidate.sb.from('candidate_profile_revisions').select('revision_no').eq('user_id', uid).order('revision_no', { ascending: false }).limit(1).single();
    const { data, error } = await candidate.sb.from('candidate_profiles')
      .update({ current_city: 'Round Rock', target_seniority_bands: ['senior', 'lead'] }).eq('user_id', uid).select('current_city, current_county, seniority_band');
    assert.equal(error, null);
    assert.deepEqual(data, [{ current_city: 'Round Rock', current_county: null, seniority_band: 'senior' }]);
    const latest = await candidate.sb.from('candidate_profile_revisions').select('revision_no, changed_fields, actor_email, actor_kind, source')
      .eq('user_id', uid).order('revision_no', { ascending: false }).limit(1).single();
    assert.equal(latest.data.revision_no, before.data.revision_no + 1);
    assert.deepEqual(latest.data.changed_fields, ['current_city', 'current_county', 'seniority_band', 'target_seniority_bands']);
    assert.deepEqual([latest.data.actor_email, latest.data.actor_kind, latest.data.source], ['jordan.lee@pelbrook.test', 'user', 'desktop']);
  });

  it('an operator cannot update a candidate profile directly; the update matches nothing', async () => {
    const { data, error } = await recruiter.sb.from('candidate_profiles').update({ phone: '1' }).eq('user_id', uid).select();
    assert.equal(error, null);
    assert.deepEqual(data, []);
  });

  it('updates and deletes without a filter are refused', async () => {
    const update = await candidate.sb.from('application_runs').update({ outcome: 'crashed' }).neq('outcome', 'x').select('id');
    assert.equal(update.error, null);
    const res = await fetch(`${backend.url}/rest/v1/application_runs`, {
      method: 'PATCH',
      headers: { apikey: backend.anonKey, authorization: `Bearer ${candidate.session.access_token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ outcome: 'crashed' }),
    });
    assert.deepEqual([res.status, (await res.json()).code], [400, '21000']);
  });
});

it('an arranged fault answers the next matching request once, then service resumes', async () => {
  const arranged = await fetch(`${backend.url}/__test/faults`, {
    method: 'POST',
    body: JSON.stringify({ method: 'POST', path: '/rest/v1/application_runs', status: 503, times: 1 }),
  });
  assert.equal(arranged.status, 201);
  const row = runRow();
  const failed = await candidate.sb.from('application_runs').upsert(row, { onConflict: 'user_id,run_id' });
  assert.deepEqual([failed.status, failed.error.code], [503, 'PGRST002']);
  assert.equal((await candidate.sb.from('application_runs').upsert(row, { onConflict: 'user_id,run_id' })).error, null);
});

it('a candidate cannot attach their profile to a partner by writing it directly', async () => {
  const { error, status } = await candidate.sb.from('candidate_profiles')
    .update({ partner_company_id: '00000000-0000-4000-8000-000000000000' }).eq('user_id', uid);
  assert.deepEqual([status, error.code], [403, '42501']);
});

describe('planner statistics', () => {
  const analyzeCount = async () => Number((await backend.db.query(
    `select analyze_count from pg_stat_user_tables where relname = 'application_runs'`)).rows[0].analyze_count);

  it('a table filled through the API is analyzed, so a paged read walks its index instead of sorting every row', async () => {
    const before = await analyzeCount();
    await candidate.sb.from('application_runs').insert([runRow()]);
    assert.equal(await analyzeCount(), before, 'one row is no reason to analyze');
    const rows = Array.from({ length: 3000 }, () => runRow());
    const { error } = await candidate.sb.from('application_runs').insert(rows);
    assert.equal(error, null);
    assert.ok(await analyzeCount() > before);
    const plan = (await backend.db.query(
      `explain select id, run_id from public.application_runs where user_id = $1 and run_id is not null order by id limit 500`, [uid],
    )).rows.map((r) => r['QUERY PLAN']).join('\n');
    assert.match(plan, /Index Scan using application_runs_user_id_id/);
    assert.doesNotMatch(plan, /Sort/);
  });
});
