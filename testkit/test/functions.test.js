// The server functions through supabase-js: reading an uploaded resume and
// normalising a typed role.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { FunctionsHttpError } from '@supabase/supabase-js';
import { parseResume } from '../backend/functions/resume-parse.js';
import { pdfText } from '../backend/functions/resume-text.js';
import { textPdf } from '../backend/seed/pdf.js';
import { backendForTests, client, signedIn, userIdOf } from './helpers.js';

let backend;
let candidate;
let uid;

before(async () => {
  backend = await backendForTests();
  candidate = await signedIn(backend, 'candidate');
  uid = userIdOf(backend, 'candidate');
});
after(() => backend.stop());

const RESUME = ['Ada Example', '', 'SUMMARY', 'Analyst who likes (clean) data.', '', 'EXPERIENCE',
  'Data Analyst | Acme Robotics | 2020-01 - Present', '- Built the weekly report', '- Cut costs by 10%',
  'Junior Analyst at Atlas Freight', '2018-06 - 2019-12', '', 'EDUCATION', 'State University | B.S. in Statistics | 2014 - 2018',
  '', 'SKILLS', 'SQL, Python; Excel'];

it('resume text reads back out of a generated PDF and parses into sections', async () => {
  assert.equal(await pdfText(textPdf(RESUME)), RESUME.filter(Boolean).join('\n'));
  const parsed = parseResume(RESUME.join('\n'));
  assert.equal(parsed.summary, 'Analyst who likes (clean) data.');
  assert.deepEqual(parsed.work_experience.map((r) => [r.title, r.company, r.start_date, r.end_date ?? null, r.is_current ?? false, r.bullets.length]), [
    ['Data Analyst', 'Acme Robotics', '2020-01', null, true, 2],
    ['Junior Analyst', 'Atlas Freight', '2018-06', '2019-12', false, 0],
  ]);
  assert.deepEqual(parsed.education, [{ institution: 'State University', degree: 'B.S.', field_of_study: 'Statistics', start_date: '2014', end_date: '2018' }]);
  assert.deepEqual(parsed.skills, ['SQL', 'Python', 'Excel']);
});

describe('import-resume', () => {
  async function register(name, bytes, mime) {
    const path = `${uid}/${Date.now()}-${name}`.replace(/[^A-Za-z0-9/._-]/g, '');
    await candidate.sb.storage.from('candidate-documents').upload(path, bytes, { contentType: mime });
    const { data } = await candidate.sb.rpc('document_register', { p_user: uid, p_kind: 'resume', p_origin: 'uploaded', p_name: name, p_filename: name, p_bucket: 'candidate-documents', p_path: path, p_mime: mime, p_size: bytes.length, p_meta: {} });
    return data;
  }

  it('reads an uploaded PDF resume', async () => {
    const id = await register('ada.pdf', textPdf(RESUME), 'application/pdf');
    const { data, error } = await candidate.sb.functions.invoke('import-resume', { body: { document_id: id } });
    assert.equal(error, null);
    assert.equal(data.ok, true);
    assert.equal(data.parsed.work_experience[0].company, 'Acme Robotics');
  });

  it('answers ok false with a reason the client can read for an unreadable file', async () => {
    const id = await register('empty.txt', Buffer.from('nothing here that looks like a resume'), 'text/plain');
    const { error } = await candidate.sb.functions.invoke('import-resume', { body: { document_id: id } });
    assert.ok(error instanceof FunctionsHttpError);
    assert.deepEqual(await error.context.json(), { ok: false, error: 'The resume could not be read.' });
  });

  it('needs a signed-in caller', async () => {
    const { error } = await client(backend).functions.invoke('import-resume', { body: { document_id: uid } });
    assert.equal(error.context.status, 401);
  });
});

describe('normalize-role', () => {
  const cases = [
    ['catalogue title in other case', 'financial ANALYST', { ok: true, role: { target: 'Financial Analyst', via: 'catalog', family: 'Finance' } }],
    ['new title, title-cased, awaiting review', 'quantum   hardware/tester', { ok: true, role: { target: 'Quantum Hardware Tester', via: 'ai_new', note: 'pending_review' } }],
    ['a word too generic to be a role', 'Manager', { ok: false, code: 'NOT_A_ROLE' }],
  ];
  for (const [what, text, expected] of cases) {
    it(what, async () => {
      const { data, error } = await candidate.sb.functions.invoke('normalize-role', { body: { text } });
      const body = data ?? await error.context.json();
      assert.equal(body.ok, expected.ok);
      if (expected.code) assert.equal(body.code, expected.code);
      for (const [k, v] of Object.entries(expected.role ?? {})) assert.equal(body.role[k], v, k);
    });
  }
});
