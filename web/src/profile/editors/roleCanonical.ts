// Target-role texts: cleaning what was typed, and the canonical key that tells a real role from
// a title too generic to rank postings by.

export const NOT_A_ROLE_MESSAGE = "Type a job title, like Financial Analyst.";

export function cleanRoleText(text: string): string {
  return text
    .replace(/[/\\|]+/g, " ")
    .replace(/\s+/g, " ")
    .trim()
    .slice(0, 80)
    .trim();
}

/** The label of a stored target: its first non-empty segment between slashes. */
export function displayLabel(target: string): string {
  const segment = target
    .split("/")
    .map((s) => s.trim())
    .find((s) => s !== "");
  return segment ?? target.trim();
}

const alt = (words: string[]) => words.join("|");
const RISK = alt(
  "credit market model liquidity trading investment underwriting actuarial catastrophe capital treasury fraud clinical safety environmental futures brokerage insurance".split(
    " ",
  ),
);
const CONTROL = alt(
  "project program production inventory document cost financial quality power body motion".split(
    " ",
  ),
);
const AUDIT = alt("energy pharmacy clinical medical coding billing tax payroll freight".split(" "));

type Rewrite = [RegExp, string | ((...m: string[]) => string)];

/** Whole-word rewrites, in order, on a text padded with one blank on each side. */
export const REWRITES: Rewrite[] = [
  [/ data (center|centre)s? /g, " datacenter "],
  [/ data entry /g, " dataentry "],
  [/ cyber security /g, " cybersecurity "],
  [/ (infosec|info sec) /g, " information security "],
  [/ governance risk (and )?compliance /g, " grc "],
  [/ itgc /g, " it itgc control "],
  [/ it general controls? /g, " it itgc control "],
  [/ tprm /g, " thirdparty risk management "],
  [/ third party /g, " thirdparty "],
  [/ (vendor|supplier) risk /g, " thirdparty risk "],
  [/ qa /g, " qualityassurance "],
  [/ quality (assurance|control|audit) /g, (_m, w) => ` quality${w} `],
  [new RegExp(` (${RISK}) risks? `, "g"), (_m, w) => ` ${w}risk `],
  [new RegExp(` (${CONTROL}) controls? `, "g"), (_m, w) => ` ${w}control `],
  [new RegExp(` (${AUDIT}) (audit|auditor|auditors|auditing) `, "g"), (_m, w) => ` ${w}audit `],
  [/ co op /g, " intern "],
  [/ (senior|sr) manager /g, " seniormanager "],
];

const STOP = new Set("a an the and or of for in at to with i ii iii iv level".split(" "));
const REPLACE: Record<string, string> = {
  auditor: "audit",
  auditors: "audit",
  auditing: "audit",
  audits: "audit",
  controls: "control",
  risks: "risk",
  analysts: "analyst",
  consultants: "consultant",
  consulting: "consultant",
  tech: "technology",
  cyber: "cybersecurity",
};
const SENIORITY = new Set("senior sr junior jr lead staff principal mid entry".split(" "));

/**
 * One left-to-right pass of a whole-word rewrite. The trailing blank is only looked at, not
 * consumed, so two matches that share a blank ("data center data center") are both found; the
 * output is never scanned again, so a rewrite whose output holds its own words ("itgc" becomes
 * "it itgc control") ends.
 */
export function rewriteOnce(text: string, [pattern, to]: Rewrite): string {
  const shared = new RegExp(pattern.source.replace(/ $/, "(?= )"), pattern.flags);
  const dropTrailingBlank = (out: string) => out.replace(/ $/, "");
  return text.replace(shared, (...m: string[]) =>
    dropTrailingBlank(typeof to === "string" ? to : to(...m)),
  );
}

/** Applies every rewrite once, in order, to a text padded with one blank on each side. */
export function rewriteRoleText(padded: string): string {
  return REWRITES.reduce(rewriteOnce, padded);
}

export function roleKey(text: string): string {
  const padded = ` ${cleanRoleText(text)
    .toLowerCase()
    .replace(/[^a-z0-9 ]/g, " ")
    .replace(/\s+/g, " ")
    .trim()} `;
  const words = rewriteRoleText(padded)
    .split(" ")
    .filter((w) => w.length >= 2 && !STOP.has(w))
    .map((w) => REPLACE[w] ?? w)
    .filter((w) => !SENIORITY.has(w));
  return [...new Set(words)].sort().join(" ");
}

const EMPTY_KEYS = new Set(["null", "none", "na", "unknown"]);
const GENERIC = new Set(
  "engineer engineering manager management coordinator specialist analyst developer architect lead director vp principal staff mid senior junior associate assistant intern internship supervisor officer agent executive professional consultant technician helper representative rep project program operations general sr jr seniormanager".split(
    " ",
  ),
);

export function isGenericRole(text: string): boolean {
  const key = roleKey(text);
  if (key === "" || EMPTY_KEYS.has(key)) return true;
  return !key.includes(" ") && GENERIC.has(key);
}
