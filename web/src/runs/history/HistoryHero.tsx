// The page's headline: how many applications, this week's, how many made it through, practice
// runs and (when costs are visible) what they cost.
export interface HeroFigures {
  total: number;
  madeIt: number;
  week: number;
  practice: number;
  cost: number;
}

export function heroTitle(total: number): string {
  if (total === 0) return "Nothing yet.";
  if (total === 1) return "One application.";
  return `${total} applications.`;
}

export function HistoryHero({
  figures,
  costsVisible,
}: {
  figures: HeroFigures;
  costsVisible: boolean;
}) {
  const { total, madeIt, week, practice, cost } = figures;
  const parts: string[] = [];
  if (total > 0 || practice > 0) {
    parts.push(`${week} this week`, `${madeIt} made it through`);
    if (practice > 0)
      parts.push(`${practice} ${practice === 1 ? "practice run" : "practice runs"}`);
    if (costsVisible) parts.push(`$${cost.toFixed(2)} spent`);
  }
  return (
    <header className="page-hero">
      <div className="page-hero-eyebrow">Recent work</div>
      <h1 className="page-hero-title">{heroTitle(total)}</h1>
      {parts.length > 0 && <p className="page-hero-sub">{parts.join(" · ")}</p>}
    </header>
  );
}
