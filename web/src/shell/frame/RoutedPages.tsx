// The main area's pages by route. The board is mounted ahead of the route switch on "/" and on
// match detail paths, hidden on the latter, so going back finds it as it was.

import { useEffect, useRef } from "react";
import { MatchDetailPage } from "../../board/MatchDetailPage";
import { MatchesPage } from "../../board/MatchesPage";
import { RecruiterPage } from "../../partner/RecruiterPage";
import { SettingsPage } from "../settings/SettingsPage";
import { HistoryPage } from "../../runs/history/HistoryPage";
import { DocumentsPage } from "../../documents/DocumentsPage";
import { ProfilePage } from "../../profile/ProfilePage";
import { QueuePage } from "../../runs/queue/QueuePage";
import { boardPlacement, resolveRoute, type PageId } from "./routeTable";
import type { Navigate } from "../session/useSessionHistory";
import { usePageStartsAtTop } from "./usePageStartsAtTop";

type RoutedPage = (props: { jobId?: string }) => JSX.Element | null;

/** The page of each route. */
export const PAGES: Record<Exclude<PageId, "matches">, RoutedPage> = {
  "match-detail": MatchDetailPage,
  queue: QueuePage,
  history: HistoryPage,
  profile: () => <ProfilePage />,
  documents: () => <DocumentsPage />,
  recruiter: RecruiterPage,
  settings: () => <SettingsPage />,
};

/** The matches board, which keeps its own state while a match detail page is open. */
export function BoardPage({ hidden }: { hidden: boolean }) {
  return (
    <div hidden={hidden}>
      <MatchesPage hidden={hidden} />
    </div>
  );
}

function RedirectHome({ navigate }: { navigate: Navigate }) {
  useEffect(() => navigate("/", { replace: true }), [navigate]);
  return null;
}

export function RoutedPages({ location, navigate }: { location: string; navigate: Navigate }) {
  const board = boardPlacement(location);
  const route = resolveRoute(location);
  const anchor = useRef<HTMLSpanElement>(null);
  usePageStartsAtTop(
    board !== "unmounted" ? "board" : `${route?.page ?? ""}|${route?.jobId ?? ""}`,
    anchor,
  );
  let page: JSX.Element | null = null;
  if (route === null) page = <RedirectHome navigate={navigate} />;
  else if (route.page !== "matches") {
    const Page = PAGES[route.page];
    page = <Page key={route.jobId ?? route.page} jobId={route.jobId} />;
  }
  return (
    <>
      <span ref={anchor} hidden />
      {board !== "unmounted" && <BoardPage hidden={board === "hidden"} />}
      {page}
    </>
  );
}
