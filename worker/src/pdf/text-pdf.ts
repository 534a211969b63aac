// A small PDF writer for text documents: US Letter pages, the built-in
// Helvetica fonts, one content stream per page and a cross-reference table
// with exact byte offsets, so that any reader opens the file without repair.
import { pdfLiteral } from "./win-ansi";
import { wrapText } from "./wrap-text";

export type BlockStyle = "title" | "heading" | "body";

export interface TextBlock {
  text: string;
  style?: BlockStyle;
}

export interface TextDocument {
  title: string;
  blocks: TextBlock[];
}

const PAGE_WIDTH = 612;
const PAGE_HEIGHT = 792;
const MARGIN = 72;

const STYLES: Record<BlockStyle, { font: "F1" | "F2"; size: number; leading: number; width: number }> = {
  title: { font: "F2", size: 18, leading: 26, width: 46 },
  heading: { font: "F2", size: 12, leading: 20, width: 70 },
  body: { font: "F1", size: 11, leading: 15, width: 86 },
};

interface PlacedLine {
  text: string;
  font: "F1" | "F2";
  size: number;
  y: number;
}

/** Places every wrapped line on a page, top to bottom, starting a page when one is full. */
export function layoutPages(blocks: TextBlock[]): PlacedLine[][] {
  const pages: PlacedLine[][] = [[]];
  let y = PAGE_HEIGHT - MARGIN;
  for (const block of blocks) {
    const style = STYLES[block.style ?? "body"];
    for (const text of wrapText(block.text, style.width)) {
      if (y - style.leading < MARGIN) {
        pages.push([]);
        y = PAGE_HEIGHT - MARGIN;
      }
      y -= style.leading;
      pages[pages.length - 1]!.push({ text, font: style.font, size: style.size, y });
    }
  }
  return pages;
}

function contentStream(lines: PlacedLine[]): Buffer {
  const parts: Buffer[] = [Buffer.from("BT\n", "latin1")];
  for (const line of lines) {
    parts.push(
      Buffer.from(`/${line.font} ${line.size} Tf\n1 0 0 1 ${MARGIN} ${line.y} Tm\n(`, "latin1"),
      pdfLiteral(line.text),
      Buffer.from(") Tj\n", "latin1"),
    );
  }
  parts.push(Buffer.from("ET\n", "latin1"));
  return Buffer.concat(parts);
}

export function renderTextPdf(doc: TextDocument): Buffer {
  const pages = layoutPages(doc.blocks);
  const firstPageObject = 6;
  const pageRefs = pages.map((_, index) => `${firstPageObject + index * 2} 0 R`).join(" ");

  const objects: Buffer[] = [
    Buffer.from("<< /Type /Catalog /Pages 2 0 R >>", "latin1"),
    Buffer.from(`<< /Type /Pages /Kids [${pageRefs}] /Count ${pages.length} >>`, "latin1"),
    Buffer.from("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", "latin1"),
    Buffer.from("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>", "latin1"),
    Buffer.concat([
      Buffer.from("<< /Title (", "latin1"),
      pdfLiteral(doc.title),
      Buffer.from(") /Producer (Pelbrook stand-in worker) >>", "latin1"),
    ]),
  ];
  pages.forEach((lines, index) => {
    const contentObject = firstPageObject + index * 2 + 1;
    objects.push(
      Buffer.from(
        `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${PAGE_WIDTH} ${PAGE_HEIGHT}] ` +
          `/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents ${contentObject} 0 R >>`,
        "latin1",
      ),
    );
    const stream = contentStream(lines);
    objects.push(
      Buffer.concat([
        Buffer.from(`<< /Length ${stream.length} >>\nstream\n`, "latin1"),
        stream,
        Buffer.from("endstream", "latin1"),
      ]),
    );
  });

  // The binary comment after the header tells transfer tools the file is not text.
  const chunks: Buffer[] = [Buffer.from("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "latin1")];
  let offset = chunks[0]!.length;
  const offsets: number[] = [];
  objects.forEach((body, index) => {
    offsets.push(offset);
    const chunk = Buffer.concat([
      Buffer.from(`${index + 1} 0 obj\n`, "latin1"),
      body,
      Buffer.from("\nendobj\n", "latin1"),
    ]);
    chunks.push(chunk);
    offset += chunk.length;
  });

  // Each cross-reference entry is exactly 20 bytes, its end of line included.
  const xref =
    `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n` +
    offsets.map((at) => `${String(at).padStart(10, "0")} 00000 n \n`).join("") +
    `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Info 5 0 R >>\n` +
    `startxref\n${offset}\n%%EOF\n`;
  chunks.push(Buffer.from(xref, "latin1"));
  return Buffer.concat(chunks);
}
