// The parts of the page's apply parameters that the stand-in acts on. Other
// keys (AI relay, windows, caches, budgets) are accepted and left alone.
import { isAbsolute } from "node:path";

export interface ApplyArgs {
  clientRunId: string;
  url: string;
  runDir: string;
  dryRun: boolean;
  headless: boolean;
  acceptsDeferred: boolean;
  employerLimitOverride: boolean;
  model: string;
  generateCoverLetter: boolean;
  letterSalutation: string | null;
  minimumCoverage: number | null;
  profileUserId: string | null;
  /** "tovren" for the built-in partner log, the connection's slug for a staffing log. */
  partnerConnector: { name: string; event: "tovren_logged" | "connector_logged" } | null;
}

const DEFAULT_MODEL = "standin-agent";

function fail(message: string): never {
  throw new Error(`apply: ${message}`);
}

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function text(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

export function parseApplyArgs(params: unknown): ApplyArgs {
  const p = record(params) ?? fail("params must be an object");

  const clientRunId = text(p.client_run_id) ?? fail("client_run_id must be a non-empty text");
  const url = text(p.url) ?? fail("url must be a non-empty text");
  if (!isWebLink(url)) fail("url must be an http or https link");
  const runDir = text(p.run_dir) ?? fail("run_dir must be a non-empty text");
  if (!isAbsolute(runDir)) fail("run_dir must be an absolute path");

  const generators = record(p.generators) ?? {};
  const coverage = generators.minimum_coverage;
  const staffing = record(p.staffing_log);

  return {
    clientRunId,
    url,
    runDir,
    dryRun: p.dry_run === true,
    headless: p.headless === true,
    acceptsDeferred: p.accepts_deferred === true,
    employerLimitOverride: p.employer_limit_override === true,
    model: text(p.openai_model) ?? DEFAULT_MODEL,
    generateCoverLetter: generators.generate_cover_letter !== false,
    letterSalutation: text(generators.letter_salutation),
    minimumCoverage: typeof coverage === "number" && Number.isFinite(coverage) ? coverage : null,
    profileUserId: text(p.profile_user_id),
    partnerConnector: record(p.tovren_log)
      ? { name: "tovren", event: "tovren_logged" }
      : staffing
        ? { name: text(staffing.connector) ?? "unknown", event: "connector_logged" }
        : null,
  };
}

function isWebLink(url: string): boolean {
  try {
    const parsed = new URL(url);
    return parsed.protocol === "http:" || parsed.protocol === "https:";
  } catch {
    return false;
  }
}

/** The link as it may appear in a log line: no user name, password, query or fragment. */
export function linkForLog(url: string): string {
  try {
    const parsed = new URL(url);
    return `${parsed.origin}${parsed.pathname}`;
  } catch {
    return "(unparsable link)";
  }
}
