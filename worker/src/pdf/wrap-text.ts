/** Breaks a paragraph into lines of at most `width` characters, at blanks where it can. */
export function wrapText(paragraph: string, width: number): string[] {
  const words = paragraph.split(/\s+/).filter((word) => word !== "");
  if (words.length === 0) return [""];
  const lines: string[] = [];
  let current = "";
  for (let word of words) {
    while (word.length > width) {
      if (current !== "") lines.push(current);
      lines.push(word.slice(0, width));
      word = word.slice(width);
      current = "";
    }
    if (current === "") current = word;
    else if (current.length + 1 + word.length <= width) current += ` ${word}`;
    else {
      lines.push(current);
      current = word;
    }
  }
  if (current !== "") lines.push(current);
  return lines;
}
