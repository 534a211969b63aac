// A plausible job description made up from the posting link alone: the
// stand-in fetches nothing, yet every link gets the same job each time.
import { OUTCOME_WORDS } from "./scenario";

export interface JobDescription {
  title: string;
  company: string;
  location: string;
  url: string;
  description: string;
  requirements: string[];
}

const TITLES = [
  "Senior Software Engineer",
  "Product Designer",
  "Data Analyst",
  "Customer Success Manager",
  "Backend Engineer",
  "Marketing Coordinator",
  "Site Reliability Engineer",
  "Technical Writer",
];

const LOCATIONS = ["Remote (US)", "New York, NY", "Austin, TX", "Denver, CO", "Seattle, WA", "Chicago, IL"];

// Parts of job-board links that never name the employer.
const GENERIC_WORDS = new Set([
  "www", "jobs", "job", "careers", "career", "boards", "board", "apply", "application", "posting",
  "postings", "openings", "positions", "en", "us", "greenhouse", "lever", "ashbyhq", "workable",
  "myworkdayjobs", "wd1", "wd3", "wd5", "icims", "smartrecruiters", "recruiting", "hire", "example",
  "localhost", "view", "details", "position", "opening", "demo",
]);

/** FNV-1a: a small stable hash, so a link always maps to the same made-up facts. */
export function stableHash(text: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash;
}

function titleCase(word: string): string {
  return word
    .split(/[-_]+/)
    .filter((part) => part !== "")
    .map((part) => part[0]!.toUpperCase() + part.slice(1))
    .join(" ");
}

export function companyFromUrl(url: string): string {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return "Example Co";
  }
  const hostLabels = parsed.hostname.toLowerCase().split(".").slice(0, -1);
  const pathSegments = parsed.pathname.toLowerCase().split("/");
  const candidate = [...hostLabels, ...pathSegments].find(
    (part) =>
      /^[a-z][a-z0-9-]{1,40}$/.test(part) && !GENERIC_WORDS.has(part) && !Object.hasOwn(OUTCOME_WORDS, part),
  );
  return candidate ? titleCase(candidate) : "Example Co";
}

export function jobFromUrl(url: string): JobDescription {
  const hash = stableHash(url);
  const title = TITLES[hash % TITLES.length]!;
  const location = LOCATIONS[(hash >>> 8) % LOCATIONS.length]!;
  const company = companyFromUrl(url);
  return {
    title,
    company,
    location,
    url,
    description:
      `${company} is hiring a ${title} to join a small, product-minded team. ` +
      `You will own work from first sketch to production, partner closely with design and support, ` +
      `and help shape how the team plans and ships. This role is based in ${location}.`,
    requirements: [
      "Three or more years of relevant professional experience",
      "Clear written communication with technical and non-technical colleagues",
      "Comfort owning projects end to end with little supervision",
      "Experience working with customers or internal stakeholders to refine requirements",
    ],
  };
}
