import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { docxText } from '../backend/functions/docx-text.js';
import { parseResume } from '../backend/functions/resume-parse.js';

const fixture = readFileSync(new URL('../fixtures/resume.docx', import.meta.url));

test('a DOCX resume reads as one line per paragraph and parses into sections', () => {
  const text = docxText(fixture);
  assert.equal(text.split('\n')[0], 'Riley Chen');
  const parsed = parseResume(text);
  assert.deepEqual(parsed.work_experience.map((r) => r.company), ['Harbor Logistics', 'Cascade Supply']);
  assert.equal(parsed.education.length, 1);
});

test('what is not a DOCX archive reads as nothing', () => {
  for (const bytes of [Buffer.alloc(0), Buffer.from('PK not a zip'), fixture.subarray(0, fixture.length - 30), readFileSync(new URL('../fixtures/resume.pdf', import.meta.url))]) {
    assert.equal(docxText(bytes), null);
  }
});
