// Procedures that write a candidate's profile and documents on someone's
// behalf, and the revisions they leave.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { backendForTests, signedIn, userIdOf } from './helpers.js';

let backend;
let candidate;
let recruiter;
let uid;
let bookCandidate;

before(async () => {
  backend = await backendForTests();
  candidate = await signedIn(backend, 'candidate');
  recruiter = await signedIn(backend, 'recruiter');
  uid = userIdOf(backend, 'candidate');
  const book = await recruiter.sb.from('recruiter_assignments').select('candidate_user_id').eq('is_active', true);
  const withProfile = await recruiter.sb.from('candidate_profiles').select('user_id').in('user_id', book.data.map((r) => r.candidate_user_id)).order('user_id').limit(1).single();
  bookCandidate = withProfile.data.user_id;
});
after(() => backend.stop());

const latestRevision = (sb, user) => sb.from('candidate_profile_revisions')
  .select('id, revision_no, changed_fields, actor_kind, actor_email, source, restored_from, snapshot')
  .eq('user_id', user).order('revision_no', { ascending: false }).limit(1).single();

describe('profile writes by an operator', () => {
  it('profile_patch writes section columns and records who did it', async () => {
    const { error } = await recruiter.sb.rpc('profile_patch', { p_user: bookCandidate, p_fields: { phone: '+1 555 0100', target_roles: ['Analyst One'] }, p_source: 'desktop' });
    assert.equal(error, null);
    const row = await recruiter.sb.from('candidate_profiles').select('phone, target_roles').eq('user_id', bookCandidate).single();
    assert.deepEqual(row.data, { phone: '+1 555 0100', target_roles: ['Analyst One'] });
    const rev = await latestRevision(recruiter.sb, bookCandidate);
    assert.deepEqual([rev.data.changed_fields, rev.data.actor_kind, rev.data.actor_email, rev.data.source],
      [['phone', 'target_roles'], 'operator', 'sam.rivera@northwind.test', 'desktop']);
  });

  const refusals = [
    ['a column outside the sections', () => ({ p_user: bookCandidate, p_fields: { date_of_birth: '1990-01-01' } }), '42703'],
    ['an unknown source', () => ({ p_user: bookCandidate, p_fields: { phone: '1' }, p_source: 'fax' }), '22023'],
    ['a candidate outside the book', () => ({ p_user: uid, p_fields: { phone: '1' } }), '42501'],
  ];
  for (const [what, args, code] of refusals) {
    it(`profile_patch refuses ${what}`, async () => {
      assert.equal((await recruiter.sb.rpc('profile_patch', args())).error.code, code);
    });
  }

  it('the contact procedure changes the e-mail, refuses a blank one, and is not for the candidate', async () => {
    assert.equal((await recruiter.sb.rpc('partner_set_candidate_contact', { p_candidate: bookCandidate, p_patch: { email: ' new.mail@example.org ' }, p_source: 'desktop' })).error, null);
    const row = await recruiter.sb.from('candidate_profiles').select('email').eq('user_id', bookCandidate).single();
    assert.equal(row.data.email, 'new.mail@example.org');
    assert.equal((await recruiter.sb.rpc('partner_set_candidate_contact', { p_candidate: bookCandidate, p_patch: { email: '  ' }, p_source: 'desktop' })).error.code, '22023');
    assert.equal((await candidate.sb.rpc('partner_set_candidate_contact', { p_candidate: uid, p_patch: { email: 'x@y.org' }, p_source: 'desktop' })).error.code, '42501');
  });
});

describe('revisions and restore', () => {
  it('restoring one section of the starting point writes its values back as a restore revision', async () => {
    const first = await candidate.sb.from('candidate_profile_revisions').select('id, snapshot').eq('user_id', uid).eq('revision_no', 1).single();
    await candidate.sb.from('candidate_profiles').update({ phone: '+1 000', linkedin_url: 'https://example.org/changed' }).eq('user_id', uid);
    const { error } = await candidate.sb.rpc('profile_restore', { p_user: uid, p_revision: first.data.id, p_sections: ['contact'] });
    assert.equal(error, null);
    const row = await candidate.sb.from('candidate_profiles').select('phone, linkedin_url').eq('user_id', uid).single();
    assert.deepEqual(row.data, { phone: first.data.snapshot.phone, linkedin_url: 'https://example.org/changed' });
    const rev = await latestRevision(candidate.sb, uid);
    assert.deepEqual([rev.data.source, rev.data.restored_from, rev.data.changed_fields], ['restore', first.data.id, ['phone']]);
    assert.equal((await candidate.sb.rpc('profile_restore', { p_user: uid, p_revision: first.data.id, p_sections: ['nonsense'] })).error.code, '22023');
  });
});

describe('documents', () => {
  it('registering needs a file in the candidate\'s own folder or a link', async () => {
    const link = await candidate.sb.rpc('document_register', { p_user: uid, p_kind: 'portfolio', p_origin: 'uploaded', p_name: 'Site', p_url: 'https://example.org', p_meta: {} });
    assert.match(link.data, /^[0-9a-f-]{36}$/);
    const foreign = await candidate.sb.rpc('document_register', { p_user: uid, p_kind: 'resume', p_name: 'x', p_bucket: 'candidate-documents', p_path: `${bookCandidate}/a/b.pdf` });
    assert.equal(foreign.error.code, '42501');
    const badUrl = await candidate.sb.rpc('document_register', { p_user: uid, p_kind: 'other', p_name: 'x', p_url: 'javascript:alert(1)' });
    assert.equal(badUrl.error.code, '22023');
  });

  it('one default resume at a time; archiving drops the flag; trash and untrash', async () => {
    const resumes = await candidate.sb.from('candidate_documents').select('id, is_default').eq('user_id', uid).eq('kind', 'resume').eq('status', 'active').order('created_at');
    const other = resumes.data.find((d) => !d.is_default);
    assert.equal((await candidate.sb.rpc('document_update', { p_id: other.id, p_patch: { is_default: true } })).error, null);
    const defaults = await candidate.sb.from('candidate_documents').select('id').eq('user_id', uid).eq('kind', 'resume').eq('is_default', true);
    assert.deepEqual(defaults.data, [{ id: other.id }]);
    const archived = await candidate.sb.rpc('document_update', { p_id: other.id, p_patch: { status: 'archived' } });
    assert.deepEqual([archived.data.status, archived.data.is_default], ['archived', false]);
    assert.equal((await candidate.sb.rpc('document_update', { p_id: other.id, p_patch: { user_id: uid } })).error.code, '22023');
    const trashed = await candidate.sb.rpc('document_trash', { p_id: other.id });
    assert.ok(trashed.data.trashed_at);
    assert.equal((await candidate.sb.rpc('document_untrash', { p_id: other.id })).data.status, 'active');
    assert.equal((await recruiter.sb.rpc('document_trash', { p_id: other.id })).error.code, 'P0002');
  });
});
