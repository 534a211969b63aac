// One or two letters that stand for a company or a person when there is no picture.

const SMALL_WORDS = new Set(["of", "the", "and", "for", "at", "in", "on", "de", "la", "los", "el"]);

export function monogram(name: string): string {
  const cleaned = name.replace(/[^A-Za-z0-9 ]/g, " ").trim();
  if (cleaned === "") return "?";
  const words = cleaned.split(/ +/);
  const meaningful = words.filter((word) => !SMALL_WORDS.has(word.toLowerCase()));
  const chosen = meaningful.length >= 2 ? meaningful : words;
  if (chosen.length >= 2) return (chosen[0]![0]! + chosen[1]![0]!).toUpperCase();
  return chosen[0]!.slice(0, 2).toUpperCase();
}
