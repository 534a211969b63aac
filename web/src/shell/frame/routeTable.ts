// Which page a location of the signed-in frame shows. Locations that match nothing lead to "/".

export type PageId =
  | "matches"
  | "match-detail"
  | "queue"
  | "history"
  | "profile"
  | "documents"
  | "recruiter"
  | "settings";

export interface ResolvedRoute {
  page: PageId;
  /** The job of a match detail path. */
  jobId?: string;
}

const MATCH_DETAIL = /^\/matches\/([^/]+)\/?$/;

const PLAIN_ROUTES: Record<string, PageId> = {
  "/": "matches",
  "/queue": "queue",
  "/history": "history",
  "/profile": "profile",
  "/documents": "documents",
  "/recruiter": "recruiter",
  "/settings": "settings",
};

export function matchDetailJobId(location: string): string | null {
  const found = MATCH_DETAIL.exec(location);
  if (!found) return null;
  try {
    return decodeURIComponent(found[1]!);
  } catch {
    return found[1]!;
  }
}

/**
 * The page of a location, or null when the frame redirects it to "/". The plain routes do not
 * care for letter case or one trailing "/", so "/Queue" and "/queue/" show the queue.
 */
export function resolveRoute(location: string): ResolvedRoute | null {
  const jobId = matchDetailJobId(location);
  if (jobId !== null) return { page: "match-detail", jobId };
  const plain = location.length > 1 ? location.replace(/\/$/, "") : location;
  const page = Object.prototype.hasOwnProperty.call(PLAIN_ROUTES, plain.toLowerCase())
    ? PLAIN_ROUTES[plain.toLowerCase()]
    : undefined;
  return page ? { page } : null;
}

/** The path of a plain route's page ("/" for the board and its detail pages). */
export function pagePath(page: PageId): string {
  if (page === "match-detail") return "/";
  return Object.entries(PLAIN_ROUTES).find(([, id]) => id === page)![0];
}

/**
 * The board stays mounted on match detail paths, hidden, so going back finds it as it was;
 * elsewhere it is unmounted.
 */
export function boardPlacement(location: string): "shown" | "hidden" | "unmounted" {
  if (location === "/") return "shown";
  return matchDetailJobId(location) !== null ? "hidden" : "unmounted";
}
