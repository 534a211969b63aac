// Plain text out of an uploaded resume: text and Markdown as they are, PDF
// from the text operators of its uncompressed content streams, DOCX from its
// document part.
import { docxText } from './docx-text.js';

function unescapePdfString(s) {
  return s.replace(/\\([nrtbf()\\]|[0-7]{1,3})/g, (_, e) => {
    const map = { n: '\n', r: '\r', t: '\t', b: '\b', f: '\f', '(': '(', ')': ')', '\\': '\\' };
    return map[e] ?? String.fromCharCode(parseInt(e, 8));
  });
}

export function pdfText(bytes) {
  const text = Buffer.from(bytes).toString('latin1');
  const lines = [];
  const streams = text.matchAll(/stream\r?\n([\s\S]*?)\r?\nendstream/g);
  for (const [, content] of streams) {
    if (!/\bBT\b/.test(content)) continue;
    let line = '';
    for (const op of content.matchAll(/\((?:\\.|[^\\)])*\)\s*Tj|\[(?:[^\]]*)\]\s*TJ|\bT\*|\bTd\b|\bTD\b|\bET\b|'/g)) {
      const tok = op[0];
      if (tok.endsWith('Tj')) line += unescapePdfString(tok.slice(1, tok.lastIndexOf(')')));
      else if (tok.endsWith('TJ')) {
        for (const s of tok.matchAll(/\((?:\\.|[^\\)])*\)/g)) line += unescapePdfString(s[0].slice(1, -1));
      } else if (line) { lines.push(line); line = ''; }
    }
    if (line) lines.push(line);
  }
  return lines.join('\n');
}

export function resumeText(bytes, mime) {
  if (mime === 'text/plain' || mime === 'text/markdown') return Buffer.from(bytes).toString('utf8');
  if (mime === 'application/pdf') return pdfText(bytes);
  if (mime === 'application/vnd.openxmlformats-officedocument.wordprocessingml.document') return docxText(bytes);
  return null;
}
