// A candidate with a board of thousands of matches, for the board's
// benchmark: its own postings (so the demo's boards stay as they are), a full
// profile without saved locations, an active inbox and a few passed roles.
import { hashPassword } from '../auth/password.js';
import { isoAgo, randomSource, uuidFor } from './ids.js';
import { insertRows } from './insert.js';
import { buildJobs } from './jobs.js';
import { directProfile } from './people.js';

export const BENCH_ACCOUNT = {
  key: 'bench',
  email: 'board.bench@pelbrook.test',
  password: 'board-bench-password',
  role: 'candidate with a large board (benchmark)',
  id: uuidFor('user:board-bench'),
};

const ROLES = ['Data Analyst', 'Business Intelligence Analyst', 'Analytics Engineer'];

export async function seedBoardBench(db, { now, matches }) {
  const rand = randomSource(5000);
  const rounds = Math.ceil(matches / 310);
  const jobs = buildJobs(now, { rounds, key: 'bench-job', seed: 777 }).slice(0, matches);
  await insertRows(db, 'public.jobs', jobs.map(({ family, ...job }) => job));
  await insertRows(db, 'auth.users', [{
    id: BENCH_ACCOUNT.id, email: BENCH_ACCOUNT.email,
    password_hash: await hashPassword(BENCH_ACCOUNT.password), email_confirmed_at: isoAgo(now, 24 * 90),
  }]);
  const profile = { ...directProfile(BENCH_ACCOUNT, null), first_name: 'Board', last_name: 'Bench', target_locations: [] };
  await db.query("select set_config('app.revision_source', 'backfill', false)");
  await insertRows(db, 'public.candidate_profiles', [profile]);
  await insertRows(db, 'public.candidate_mailboxes', [{
    candidate_user_id: BENCH_ACCOUNT.id, status: 'active', email: 'board.bench@inbox.pelbrook.test', connected_at: isoAgo(now, 24 * 10),
  }]);
  const rows = jobs.map((job) => {
    const k = ROLES.indexOf(job.title);
    const score = k >= 0 ? rand.int(70, 98) : job.family === 'data' ? rand.int(50, 85) : rand.int(25, 62);
    return {
      user_id: BENCH_ACCOUNT.id,
      job_id: job.id,
      score,
      score_band: score >= 80 ? 'sweet_spot' : score >= 60 ? 'competitive' : 'weak',
      rank_tier: k >= 0 ? k + 1 : job.family === 'data' ? ROLES.length + 1 : ROLES.length + 2,
      role_rank: k >= 0 ? k + 1 : null,
      surfaced_at: isoAgo(now, rand.int(1, 240)),
    };
  });
  await insertRows(db, 'public.user_job_matches', rows);
  await insertRows(db, 'public.passed_roles', rows.filter((r) => r.score_band === 'weak').slice(0, 40)
    .map((r) => ({ user_id: BENCH_ACCOUNT.id, job_id: r.job_id, passed_by: BENCH_ACCOUNT.id })));
  const { email, password, role, id } = BENCH_ACCOUNT;
  return { email, password, role, user_id: id };
}
