// Live row changes through supabase-js channels.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, it } from 'node:test';
import { backendForTests, client, signedIn, userIdOf } from './helpers.js';

let backend;
let candidate;
let recruiter;
let uid;
const channels = [];

before(async () => {
  backend = await backendForTests();
  candidate = await signedIn(backend, 'candidate');
  recruiter = await signedIn(backend, 'recruiter');
  uid = userIdOf(backend, 'candidate');
});
after(async () => {
  for (const [sb] of channels) sb.realtime.disconnect();
  await backend.stop();
});

// Subscribes and resolves once the server confirmed; collects payloads.
function subscribe(sb, name, binding) {
  const received = [];
  const ch = sb.channel(name).on('postgres_changes', binding, (payload) => received.push(payload));
  channels.push([sb, ch]);
  return new Promise((resolve, reject) => {
    ch.subscribe((status, err) => {
      if (status === 'SUBSCRIBED') resolve({ received, ch });
      else if (status !== 'CLOSED') reject(err ?? new Error(status));
    });
  });
}

const until = async (check, ms = 3000) => {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 25));
  }
  return check();
};

it('delivers inserts and updates that pass the row filter and the reader\'s rights', async () => {
  const mine = await subscribe(candidate.sb, 'live:application_runs:mine', { event: '*', schema: 'public', table: 'application_runs', filter: `user_id=eq.${uid}` });
  const others = await subscribe(recruiter.sb, 'live:application_runs:*', { event: '*', schema: 'public', table: 'application_runs' });
  const runId = randomUUID();
  await candidate.sb.from('application_runs').insert({ user_id: uid, run_id: runId, outcome: 'applied', result_code: 'APPLIED', dry_run: false });
  await candidate.sb.from('application_runs').update({ outcome: 'failed_form' }).eq('run_id', runId);
  assert.ok(await until(() => mine.received.length === 2));
  assert.deepEqual(mine.received.map((p) => [p.eventType, p.new.outcome, p.new.dry_run]), [['INSERT', 'applied', false], ['UPDATE', 'failed_form', false]]);
  assert.equal(mine.received[1].old.outcome, 'applied');
  assert.equal(mine.received[0].new.run_id, runId);

  // The recruiter's unfiltered channel sees their book's changes but not this candidate's.
  const book = await recruiter.sb.from('recruiter_assignments').select('candidate_user_id').eq('is_active', true).limit(1).single();
  await recruiter.sb.from('application_runs').insert({ user_id: book.data.candidate_user_id, run_id: randomUUID(), outcome: 'crashed', operated_by_user_id: recruiter.user.id });
  assert.ok(await until(() => others.received.length === 1));
  assert.equal(others.received[0].new.user_id, book.data.candidate_user_id);
  assert.equal(mine.received.length, 2);
});

it('refuses a malformed row filter and a channel without a valid token', async () => {
  await assert.rejects(subscribe(candidate.sb, 'bad-filter', { event: '*', schema: 'public', table: 'application_runs', filter: 'user_id=like.x' }));
  const anon = client(backend);
  anon.realtime.setAuth('not-a-token');
  await assert.rejects(subscribe(anon, 'no-token', { event: '*', schema: 'public', table: 'candidate_profiles' }));
});
