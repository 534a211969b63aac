// Plain text out of an uploaded resume, one line per paragraph, list item or
// table row, for the section parser: text and Markdown as they are, PDF
// through pdf.js (compressed streams, every text operator, fonts' own
// character maps), DOCX through mammoth.
import mammoth from 'mammoth';
import { getDocument, VerbosityLevel } from 'pdfjs-dist/legacy/build/pdf.mjs';

/** The lines of a PDF's text, or '' for a file pdf.js cannot read. */
export async function pdfText(bytes) {
  let doc;
  try {
    doc = await getDocument({
      data: new Uint8Array(bytes),
      isEvalSupported: false,
      disableFontFace: true,
      useSystemFonts: false,
      verbosity: VerbosityLevel.ERRORS,
    }).promise;
    const lines = [];
    for (let number = 1; number <= doc.numPages; number++) {
      const page = await doc.getPage(number);
      const { items } = await page.getTextContent();
      let line = '';
      let baseline = null;
      for (const item of items) {
        if (typeof item.str !== 'string') continue;
        const y = item.transform[5];
        // A new baseline is a new line, even where pdf.js marks no end of line.
        if (line && baseline !== null && Math.abs(y - baseline) > Math.max(1, item.height / 2)) {
          lines.push(line);
          line = '';
        }
        line += item.str;
        baseline = y;
        if (item.hasEOL) {
          lines.push(line);
          line = '';
        }
      }
      if (line) lines.push(line);
      page.cleanup();
    }
    return lines.join('\n');
  } catch {
    return '';
  } finally {
    await doc?.destroy();
  }
}

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const unescapeHtml = (s) => s.replace(/&(amp|lt|gt|quot|apos|#\d+|#x[0-9a-f]+);/gi, (_, e) =>
  ENTITIES[e] ?? String.fromCodePoint(e[1].toLowerCase() === 'x' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10)));
const textOf = (html) => unescapeHtml(html.replace(/<[^>]*>/g, ' ')).replace(/\s+/g, ' ').trim();

/**
 * The lines of mammoth's HTML: a paragraph or heading per line, a hard line break as a line
 * break, a list item as "- " and its text (so the parser sees a bullet), and a table row as its
 * cells joined by " | " (the parser's own separator of title, company and place).
 */
export function htmlLines(html) {
  const rows = html.replace(/<tr[^>]*>([\s\S]*?)<\/tr>/g, (_, row) => {
    const cells = [...row.matchAll(/<t[dh][^>]*>([\s\S]*?)<\/t[dh]>/g)].map((m) => textOf(m[1])).filter(Boolean);
    return `<p>${cells.join(' | ')}</p>`;
  });
  const marked = rows
    .replace(/<br\s*\/?>/g, '\n')
    .replace(/<li[^>]*>/g, '\n- ')
    .replace(/<\/(p|h[1-6]|li|ul|ol|table)>|<(p|h[1-6])(\s[^>]*)?>/g, '\n');
  return unescapeHtml(marked.replace(/<[^>]*>/g, ''))
    .split('\n')
    .map((line) => line.replace(/[ \t\u00a0]+/g, ' ').trim())
    .filter((line) => line && line !== '-')
    .join('\n');
}

/** The lines of a DOCX file's text, or '' for a file mammoth cannot read. */
export async function docxText(bytes) {
  try {
    const { value } = await mammoth.convertToHtml({ buffer: Buffer.from(bytes) });
    return htmlLines(value);
  } catch {
    return '';
  }
}

/** The resume's text, '' when the file cannot be read, or null for a type it does not read. */
export async function resumeText(bytes, mime) {
  if (mime === 'text/plain' || mime === 'text/markdown') return Buffer.from(bytes).toString('utf8');
  if (mime === 'application/pdf') return pdfText(bytes);
  if (mime === 'application/vnd.openxmlformats-officedocument.wordprocessingml.document') return docxText(bytes);
  return null;
}
