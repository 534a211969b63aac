// The figures of a batch about to start, as term and value rows, and the note below them.
import type { ReactNode } from "react";

export function BatchRows({ rows, note }: { rows: [string, string][]; note: ReactNode }) {
  return (
    <>
      <dl className="batch-rows">
        {rows.map(([term, value]) => (
          <div key={term} className="batch-row">
            <dt>{term}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <p className="batch-note">{note}</p>
    </>
  );
}
