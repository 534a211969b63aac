// Reading tables with supabase-js: filters checked against the same rows
// filtered here, embedded joins, order, ranges, counts, single rows and the
// row rules between candidates and operators.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { backendForTests, client, signedIn, userIdOf } from './helpers.js';

let backend;
let sb;
let uid;
let all; // every match of the candidate with its posting, read once
const SELECT = 'job_id, score, score_band, rank_tier, surfaced_at, jobs:job_id!inner(id, title, company, remote_type, posted_at, pay_annual_low, ats_type, closed_at, is_active, sponsors_h1b)';

before(async () => {
  backend = await backendForTests();
  ({ sb } = await signedIn(backend, 'candidate'));
  uid = userIdOf(backend, 'candidate');
  const { data, error } = await sb.from('user_job_matches').select(SELECT).eq('user_id', uid).limit(1000);
  if (error) throw error;
  all = data;
});
after(() => backend.stop());

const ids = (rows) => rows.map((r) => r.job_id).sort();

describe('filters agree with the rows filtered here', () => {
  const cases = [
    ['eq', (q) => q.eq('score_band', 'weak'), (r) => r.score_band === 'weak'],
    ['neq', (q) => q.neq('score_band', 'weak'), (r) => r.score_band !== 'weak'],
    ['gt and lte', (q) => q.gt('score', 60).lte('score', 80), (r) => r.score > 60 && r.score <= 80],
    ['in on an embedded column', (q) => q.in('jobs.remote_type', ['Remote', 'Hybrid']), (r) => ['Remote', 'Hybrid'].includes(r.jobs.remote_type)],
    ['is null on an embedded column', (q) => q.is('jobs.pay_annual_low', null), (r) => r.jobs.pay_annual_low === null],
    ['not is null', (q) => q.not('jobs.sponsors_h1b', 'is', null), (r) => r.jobs.sponsors_h1b !== null],
    ['ilike with stars', (q) => q.ilike('jobs.title', '*analyst*'), (r) => /analyst/i.test(r.jobs.title)],
    ['like is case-sensitive', (q) => q.like('jobs.company', '%Co%'), (r) => /Co/.test(r.jobs.company)],
    ['or on the referenced table, with quoted values',
      (q) => q.or('title.ilike."*engineer*",company.ilike."*health*"', { referencedTable: 'jobs' }),
      (r) => /engineer/i.test(r.jobs.title) || /health/i.test(r.jobs.company)],
    ['nested and inside or', (q) => q.or('score.gte.90,and(score_band.eq.weak,rank_tier.eq.99)'),
      (r) => r.score >= 90 || (r.score_band === 'weak' && r.rank_tier === 99)],
    ['not in', (q) => q.not('jobs.ats_type', 'in', '(greenhouse,lever)'), (r) => !['greenhouse', 'lever'].includes(r.jobs.ats_type)],
    ['gte on a time', (q) => q.gte('jobs.posted_at', new Date(Date.now() - 7 * 86400000).toISOString()),
      (r) => Date.parse(r.jobs.posted_at) >= Date.now() - 7 * 86400000],
  ];
  for (const [name, apply, keep] of cases) {
    it(name, async () => {
      const { data, error } = await apply(sb.from('user_job_matches').select(SELECT).eq('user_id', uid)).limit(1000);
      assert.equal(error, null);
      const expected = ids(all.filter(keep));
      assert.ok(expected.length > 0 && expected.length < all.length, `case ${name} should split the rows`);
      assert.deepEqual(ids(data), expected);
    });
  }
});

describe('order, ranges and counts', () => {
  it('orders by several columns and pages with range and an exact count', async () => {
    const sorted = [...all].sort((a, b) => a.rank_tier - b.rank_tier || b.score - a.score || a.job_id.localeCompare(b.job_id));
    const page = await sb.from('user_job_matches').select('job_id, rank_tier, score', { count: 'exact' })
      .eq('user_id', uid).order('rank_tier').order('score', { ascending: false }).order('job_id').range(10, 19);
    assert.equal(page.error, null);
    assert.equal(page.count, all.length);
    assert.equal(page.status, 206);
    assert.deepEqual(page.data.map((r) => r.job_id), sorted.slice(10, 20).map((r) => r.job_id));
  });

  it('counts without rows for a head request with an inner join', async () => {
    const { count, data, error } = await sb.from('user_job_matches').select('job_id, jobs:job_id!inner(id)', { count: 'exact', head: true })
      .eq('user_id', uid).eq('jobs.remote_type', 'Remote');
    assert.equal(error, null);
    assert.equal(data, null);
    assert.equal(count, all.filter((r) => r.jobs.remote_type === 'Remote').length);
  });

  it('honours a Range header', async () => {
    const { count } = await sb.from('jobs').select('id', { count: 'exact', head: true });
    const res = await fetch(`${backend.url}/rest/v1/jobs?select=id&order=id`, {
      headers: { apikey: backend.anonKey, authorization: `Bearer ${(await sb.auth.getSession()).data.session.access_token}`, range: '5-9', prefer: 'count=exact' },
    });
    assert.equal(res.headers.get('content-range'), `5-9/${count}`);
    assert.equal((await res.json()).length, 5);
  });
});

describe('embedded resources', () => {
  it('a left join keeps the parent with a null child when the child filter excludes it', async () => {
    const { data } = await sb.from('user_job_matches').select('job_id, jobs:job_id(id, remote_type)')
      .eq('user_id', uid).eq('jobs.remote_type', 'Remote').limit(1000);
    assert.equal(data.length, all.length);
    assert.equal(data.filter((r) => r.jobs !== null).length, all.filter((r) => r.jobs.remote_type === 'Remote').length);
  });

  it('one-to-many embeds come as lists, and JSON paths select with aliases', async () => {
    const { data, error } = await sb.from('jobs').select('id, user_job_matches(score)').eq('id', all[0].job_id).single();
    assert.equal(error, null);
    assert.ok(Array.isArray(data.user_job_matches) && data.user_job_matches.some((m) => m.score === all[0].score));
    const profile = await sb.from('candidate_profiles').select('user_id, portal_intake:onboarding_state->>portal_intake, first_role:work_experience->0->>title').eq('user_id', uid).single();
    assert.deepEqual(profile.data, { user_id: uid, portal_intake: 'done', first_role: 'Senior Data Analyst' });
  });

  it('an embed without a relationship is refused', async () => {
    const { error, status } = await sb.from('jobs').select('id, companies(name)').limit(1);
    assert.deepEqual([status, error.code], [400, 'PGRST200']);
  });
});

describe('single rows and errors', () => {
  it('single needs exactly one row; maybeSingle allows none', async () => {
    const many = await sb.from('jobs').select('id').limit(2).single();
    assert.deepEqual([many.status, many.error.code], [406, 'PGRST116']);
    const none = await sb.from('jobs').select('id').eq('title', 'No such title').maybeSingle();
    assert.deepEqual([none.error, none.data], [null, null]);
  });

  it('unknown tables and columns, and malformed values, answer the database error codes', async () => {
    const table = await sb.from('no_such_table').select();
    assert.deepEqual([table.status, table.error.code], [404, 'PGRST205']);
    const column = await sb.from('candidate_profiles').select('user_id, no_such_column').eq('user_id', uid);
    assert.deepEqual([column.status, column.error.code], [400, '42703']);
    const value = await sb.from('jobs').select('id').eq('id', "x' or '1'='1");
    assert.deepEqual([value.status, value.error.code], [400, '22P02']);
  });
});

describe('row rules', () => {
  it('a candidate sees only their own matches; an operator sees their book', async () => {
    const recruiter = await signedIn(backend, 'recruiter');
    const book = await recruiter.sb.from('recruiter_assignments').select('candidate_user_id').eq('is_active', true);
    const candidateIds = [...new Set(book.data.map((r) => r.candidate_user_id))];
    const seen = await recruiter.sb.from('user_job_matches').select('user_id').in('user_id', [...candidateIds, uid]).limit(5000);
    const seenIds = new Set(seen.data.map((r) => r.user_id));
    assert.ok(!seenIds.has(uid), 'the recruiter must not see the direct candidate');
    assert.ok(seenIds.size >= 4);
    const own = await sb.from('user_job_matches').select('user_id').in('user_id', candidateIds).limit(10);
    assert.deepEqual(own.data, []);
  });

  it('anonymous callers read the runtime settings but no candidate data', async () => {
    const anon = client(backend);
    const config = await anon.from('app_runtime_config').select('value').eq('key', 'manual_apply_visible').single();
    assert.equal(config.data.value, true);
    const profiles = await anon.from('candidate_profiles').select('user_id');
    assert.equal(profiles.error.code, '42501');
    assert.equal(profiles.status, 401);
  });
});

it('takes an exclusion list of 500 ids in the query string', async () => {
  const excluded = [...all.slice(0, 5).map((r) => r.job_id), ...Array.from({ length: 495 }, (_, i) => `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`)];
  const { data, error } = await sb.from('user_job_matches').select('job_id').eq('user_id', uid).not('job_id', 'in', `(${excluded.join(',')})`).limit(1000);
  assert.equal(error, null);
  assert.equal(data.length, all.length - 5);
});
