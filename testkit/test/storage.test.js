// Storage with supabase-js: a round trip through the documents bucket,
// signed addresses, listing, removal, the bucket rules and the public logos.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { backendForTests, client, signedIn, userIdOf } from './helpers.js';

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

const bucket = (sb) => sb.storage.from('candidate-documents');

describe('round trip', () => {
  it('uploads a file as a form, downloads, signs, lists and removes it', async () => {
    const path = `${uid}/round-trip/notes.txt`;
    const up = await bucket(candidate.sb).upload(path, new Blob(['first line\n'], { type: 'text/plain' }));
    assert.equal(up.error, null);
    assert.equal(up.data.fullPath, `candidate-documents/${path}`);
    assert.equal(await (await bucket(candidate.sb).download(path)).data.text(), 'first line\n');

    const signed = await bucket(candidate.sb).createSignedUrl(path, 60);
    const fetched = await fetch(signed.data.signedUrl);
    assert.deepEqual([fetched.status, await fetched.text()], [200, 'first line\n']);
    const tampered = signed.data.signedUrl.replace('notes.txt', 'other.txt');
    assert.equal((await fetch(tampered)).status, 400);

    const listed = await bucket(candidate.sb).list(`${uid}/round-trip`);
    assert.deepEqual(listed.data.map((f) => [f.name, f.metadata.size, f.metadata.mimetype]), [['notes.txt', 11, 'text/plain']]);

    const dup = await bucket(candidate.sb).upload(path, Buffer.from('again'), { contentType: 'text/plain' });
    assert.equal(dup.error.statusCode, '409');
    assert.equal((await bucket(candidate.sb).upload(path, Buffer.from('again'), { contentType: 'text/plain', upsert: true })).error, null);
    assert.equal(await (await bucket(candidate.sb).download(path)).data.text(), 'again');

    const removed = await bucket(candidate.sb).remove([path]);
    assert.deepEqual(removed.data.map((r) => r.name), [path]);
    assert.equal((await bucket(candidate.sb).download(path)).error.status, 404);
  });

  it('seeded documents can be fetched through a signed address of their row', async () => {
    const doc = await candidate.sb.from('candidate_documents').select('bucket, storage_path').eq('user_id', uid).eq('is_default', true).eq('kind', 'resume').single();
    const signed = await candidate.sb.storage.from(doc.data.bucket).createSignedUrl(doc.data.storage_path, 60);
    const bytes = Buffer.from(await (await fetch(signed.data.signedUrl)).arrayBuffer());
    assert.equal(bytes.subarray(0, 5).toString(), '%PDF-');
  });
});

describe('bucket rules', () => {
  it('refuses another candidate\'s folder, types outside the list and files over the limit', async () => {
    const foreign = await bucket(recruiter.sb).upload(`${uid}/x/a.txt`, Buffer.from('x'), { contentType: 'text/plain' });
    assert.equal(foreign.error.statusCode, '403');
    const exe = await bucket(candidate.sb).upload(`${uid}/x/a.exe`, Buffer.from('MZ'), { contentType: 'application/x-msdownload' });
    assert.equal(exe.error.statusCode, '415');
    const big = await bucket(candidate.sb).upload(`${uid}/x/big.pdf`, Buffer.alloc(10 * 1024 * 1024 + 1), { contentType: 'application/pdf' });
    assert.equal(big.error.statusCode, '413');
    const exact = await bucket(candidate.sb).upload(`${uid}/x/exact.pdf`, Buffer.alloc(10 * 1024 * 1024), { contentType: 'application/pdf' });
    assert.equal(exact.error, null);
  });

  it('hides a candidate\'s files from people outside their book', async () => {
    const doc = await candidate.sb.from('candidate_documents').select('storage_path').eq('user_id', uid).eq('is_default', true).eq('kind', 'resume').single();
    assert.equal((await bucket(recruiter.sb).download(doc.data.storage_path)).error.status, 404);
    assert.equal((await bucket(recruiter.sb).createSignedUrl(doc.data.storage_path, 60)).error.status, 404);
    assert.deepEqual((await bucket(recruiter.sb).list(uid)).data, []);
  });

  it('serves the partner logo publicly, without a key', async () => {
    const partner = await recruiter.sb.from('partner_companies').select('logo_url').single();
    const res = await fetch(partner.data.logo_url);
    assert.deepEqual([res.status, res.headers.get('content-type')], [200, 'image/svg+xml']);
    const publicUrl = client(backend).storage.from('candidate-documents').getPublicUrl(`${uid}/any.pdf`).data.publicUrl;
    assert.equal((await fetch(publicUrl)).status, 400);
  });
});
