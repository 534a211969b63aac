// The resume reader on files made by real tools: PDF from ps2pdf (compressed
// streams, the fonts' own glyph names for non-Latin text) and DOCX from pandoc
// (lists, a table, hard line breaks), read into lines and parsed into sections.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { docxText, htmlLines, pdfText, resumeText } from '../backend/functions/resume-text.js';
import { parseResume } from '../backend/functions/resume-parse.js';

const DOCX = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

/** Runs `make(folder)` in a fresh folder and gives the bytes of the file it names. */
function madeBy(make) {
  const folder = mkdtempSync(join(tmpdir(), 'resume-fixture-'));
  try {
    return readFileSync(join(folder, make(folder)));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** PostScript that draws each line; characters beyond ASCII by their glyph names. */
function postScript(lines) {
  const draw = (line) => [...line].map((c) => {
    const code = c.codePointAt(0);
    if (code >= 0x20 && code < 0x7f) return `(${c.replace(/[\\()]/g, '\\$&')}) show`;
    return `/uni${code.toString(16).toUpperCase().padStart(4, '0')} glyphshow`;
  }).join(' ');
  return ['%!PS', '/NimbusSans-Regular findfont 11 scalefont setfont',
    ...lines.map((line, i) => `56 ${760 - 16 * i} moveto ${draw(line)}`), 'showpage', ''].join('\n');
}

function ps2pdf(lines) {
  return madeBy((folder) => {
    writeFileSync(join(folder, 'resume.ps'), postScript(lines));
    execFileSync('ps2pdf', ['resume.ps', 'resume.pdf'], { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'] });
    return 'resume.pdf';
  });
}

function pandocDocx(markdown) {
  return madeBy((folder) => {
    writeFileSync(join(folder, 'resume.md'), markdown);
    execFileSync('pandoc', ['resume.md', '-o', 'resume.docx'], { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'] });
    return 'resume.docx';
  });
}

test('a compressed PDF from ps2pdf reads line by line, non-Latin text included', async () => {
  const lines = ['Иван Петров', 'Summary', 'Аналитик данных, αβγ.', 'Experience',
    'Senior Analyst | Harbor Logistics | Berlin', '2020 - present', '- Built the freight dashboard',
    '\u2022 Cut costs by 12%', 'Skills', 'SQL, Python, Excel'];
  const pdf = ps2pdf(lines);
  assert.match(pdf.toString('latin1'), /\/FlateDecode/);  // what the hand-written reader never saw into
  const text = await resumeText(pdf, 'application/pdf');
  assert.deepEqual(text.split('\n'), lines);
  const parsed = parseResume(text);
  assert.equal(parsed.summary, 'Аналитик данных, αβγ.');
  assert.deepEqual(parsed.work_experience.map((r) => [r.title, r.company, r.location, r.start_date, r.is_current, r.bullets]), [
    ['Senior Analyst', 'Harbor Logistics', 'Berlin', '2020', true, ['Built the freight dashboard', 'Cut costs by 12%']],
  ]);
  assert.deepEqual(parsed.skills, ['SQL', 'Python', 'Excel']);
});

test('a DOCX from pandoc keeps list items, table rows and hard line breaks apart', async () => {
  const docx = pandocDocx(`李雷 (Li Lei)\\
Berlin

# Experience

Senior Analyst | Harbor Logistics | Berlin\\
2020 - present

- Built the freight dashboard
- Cut **costs** by 12% & more

| Analyst | Cascade Supply | Hamburg |
|---|---|---|
| 2016 - 2020 | | |

# Education

TU Berlin, BSc in Logistics\\
2012 - 2016

# Skills

SQL, Python, Excel

# Summary

Аналитик данных из Берлина.
`);
  const text = await resumeText(docx, DOCX);
  assert.deepEqual(text.split('\n').slice(0, 2), ['李雷 (Li Lei)', 'Berlin']);
  assert.ok(text.includes('\nSenior Analyst | Harbor Logistics | Berlin\n2020 - present\n'), text);
  assert.ok(text.includes('\n- Cut costs by 12% & more\n'), text);
  const parsed = parseResume(text);
  assert.deepEqual(parsed.work_experience.map((r) => [r.title, r.company, r.location, r.start_date, r.end_date ?? null, r.bullets.length]), [
    ['Senior Analyst', 'Harbor Logistics', 'Berlin', '2020', null, 2],
    ['Analyst', 'Cascade Supply', 'Hamburg', '2016', '2020', 0],
  ]);
  assert.equal(parsed.education.length, 1);
  assert.equal(parsed.education[0].start_date, '2012');
  assert.deepEqual(parsed.skills, ['SQL', 'Python', 'Excel']);
  assert.equal(parsed.summary, 'Аналитик данных из Берлина.');
});

test('what neither reader can read gives no text, and other types are not read', async () => {
  const pdf = ps2pdf(['One line']);
  for (const bytes of [Buffer.alloc(0), Buffer.from('%PDF-1.4 not really'), pdf.subarray(0, 100)]) {
    assert.equal(await pdfText(bytes), '');
  }
  for (const bytes of [Buffer.alloc(0), Buffer.from('PK not a zip'), pdf]) {
    assert.equal(await docxText(bytes), '');
  }
  assert.equal(await resumeText(pdf, 'image/png'), null);
});

test('HTML lines: entities, nested lists and empty cells', () => {
  assert.equal(htmlLines('<p>A &amp; B<br />C</p><ul><li>one<ul><li>two</li></ul></li></ul><table><tr><td><p>x</p></td><td></td><td>y</td></tr></table>'),
    'A & B\nC\n- one\n- two\nx | y');
});
