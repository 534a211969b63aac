// Every window-history entry the page creates carries a tag: which run of the page made it
// and where it stands in that run. An entry left over from an earlier run of the web view
// keeps its old tag, which is how it is told apart from the entries of this run.

import { isPlainObject } from "../preferences";

export const NAVIGATION_TAG_MEMBER = "__pelbrookNavigation";

export interface NavigationTag {
  version: 1;
  sessionId: string;
  index: number;
}

export type HistoryState = Record<string, unknown>;

/** The tag of a history state, or null when the state carries no valid one. */
export function readNavigationTag(state: unknown): NavigationTag | null {
  if (!isPlainObject(state)) return null;
  const tag = state[NAVIGATION_TAG_MEMBER];
  if (!isPlainObject(tag)) return null;
  const { version, sessionId, index } = tag;
  if (version !== 1) return null;
  if (typeof sessionId !== "string" || sessionId.trim() === "") return null;
  if (typeof index !== "number" || !Number.isInteger(index) || index < 0) return null;
  return { version: 1, sessionId, index };
}

/** One id per start of the page: a random UUID, or a time-and-chance text without crypto. */
export function makeNavigationSessionId(
  source: { randomUUID?: () => string } | undefined = globalThis.crypto,
  now: () => number = Date.now,
  random: () => number = Math.random,
): string {
  if (typeof source?.randomUUID === "function") return source.randomUUID();
  return `desktop-${now()}-${random()}`;
}

function checkSessionId(sessionId: string): void {
  if (sessionId.trim() === "") throw new Error("Navigation session id must not be empty");
}

/** The index of the current entry when its tag belongs to this session, else none. */
function ownIndex(current: unknown, sessionId: string): number | null {
  const tag = readNavigationTag(current);
  return tag && tag.sessionId === sessionId ? tag.index : null;
}

const tagged = (state: HistoryState, sessionId: string, index: number): HistoryState => ({
  ...state,
  [NAVIGATION_TAG_MEMBER]: { version: 1, sessionId, index } satisfies NavigationTag,
});

const asState = (value: unknown): HistoryState => (isPlainObject(value) ? value : {});

/** The state the entry the page was opened on gets, before the first paint. */
export function initialHistoryState(current: unknown, sessionId: string): HistoryState {
  checkSessionId(sessionId);
  return tagged(asState(current), sessionId, ownIndex(current, sessionId) ?? 0);
}

/** The state of a new entry pushed after the current one. */
export function pushedHistoryState(
  current: unknown,
  given: unknown,
  sessionId: string,
): HistoryState {
  checkSessionId(sessionId);
  const index = ownIndex(current, sessionId);
  return tagged(asState(given), sessionId, index === null ? 0 : index + 1);
}

/** The state of the current entry replaced: its members with the given ones laid over them. */
export function replacedHistoryState(
  current: unknown,
  given: unknown,
  sessionId: string,
): HistoryState {
  checkSessionId(sessionId);
  return tagged(
    { ...asState(current), ...asState(given) },
    sessionId,
    ownIndex(current, sessionId) ?? 0,
  );
}
