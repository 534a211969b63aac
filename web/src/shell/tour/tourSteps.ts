// The walkthrough of the five main screens that direct candidates get on their first start.

export const TOUR_VERSION = 1;

export interface TourStep {
  id: "matches" | "queue" | "lanes" | "documents" | "recent";
  /** The tab the step explains. */
  tab: string;
  route: string;
  title: string;
  body: string;
}

export const TOUR_STEPS: readonly TourStep[] = [
  {
    id: "matches",
    tab: "Matches",
    route: "/",
    title: "Matches",
    body: "Fresh postings, ranked by fit against your profile. Press Queue on a card you want, or Queue all to add your best matches at once. Pass hides a card you do not want.",
  },
  {
    id: "queue",
    tab: "Applying to",
    route: "/queue",
    title: "Applying to",
    body: "Everything you queue waits here. Press Apply to all to start, or Start the next one to send a single application. Each lane is its own agent with its own browser; click a card for the full story.",
  },
  {
    id: "lanes",
    tab: "Applying to",
    route: "/queue",
    title: "This laptop or the cloud",
    body: "Pick where applications run with the switch beside the run buttons: This laptop, or Cloud, which runs them on the Pelbrook server instead. On this laptop, Visible shows Chrome filling each form and Background keeps it out of sight. The lanes control sets how many run at once.",
  },
  {
    id: "documents",
    tab: "Documents",
    route: "/documents",
    title: "Documents for each posting",
    body: "Your master resume lives here, and every generated document is written from it. For each posting the agent writes a tailored resume and a cover letter, and attaches them to that application. Cover letters can be turned off in Preferences.",
  },
  {
    id: "recent",
    tab: "Recent work",
    route: "/history",
    title: "Recent work",
    body: "Every run leaves a receipt here: its result, how long it took, screenshots and the documents it sent. When an employer writes back, record it on the run as Screening, Assessment, Interview, Offer or Rejected.",
  },
];
