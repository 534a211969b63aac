// Employers that blocked the candidate for applying too often, with the date each block ends,
// and the operator's "Lift block" with an optional note.

import { useState } from "react";
import { Button, Input, Pill } from "../../shell/kit";
import {
  formatDayMonthYear,
  liftEmployerLimit,
  type EmployerLimit,
} from "../../engine/employerLimits";

export interface EmployerLimitsPanelProps {
  candidateUserId: string;
  limits: readonly Pick<EmployerLimit, "id" | "companyLabel" | "blockedUntil" | "evidence">[];
  onChanged: () => void;
  failed?: boolean;
  onRetry?: () => void;
}

const NOTE_MAX = 500;

export function EmployerLimitsPanel({
  candidateUserId,
  limits,
  onChanged,
  failed = false,
  onRetry,
}: EmployerLimitsPanelProps) {
  const [confirming, setConfirming] = useState<number | null>(null);
  const [note, setNote] = useState("");
  const [lifting, setLifting] = useState(false);
  const [error, setError] = useState<string | null>(null);

  if (limits.length === 0) {
    if (!failed) return null;
    return (
      <div className="limits-status" role="status">
        <span>
          Employer limits did not load, so blocked employers are not listed here. Runs still skip
          them.
        </span>
        {onRetry && (
          <Button size="sm" variant="ghost" onClick={onRetry}>
            Retry
          </Button>
        )}
      </div>
    );
  }

  const open = (id: number) => {
    setConfirming(id);
    setNote("");
    setError(null);
  };
  const lift = async (id: number) => {
    setError(null);
    setLifting(true);
    try {
      await liftEmployerLimit(candidateUserId, id, note);
      setConfirming(null);
      setNote("");
      onChanged();
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
    } finally {
      setLifting(false);
    }
  };

  return (
    <section className="section" aria-label="Employer limits">
      <header className="section-header">
        <div className="section-heading">
          <div>
            <h3 className="section-title">
              Employer limits <Pill tone="idle">{limits.length} blocked</Pill>
            </h3>
            <p className="section-desc">
              These employers refused this candidate because they limit how often one person can
              apply. Pelbrook skips them until the date shown.
            </p>
          </div>
        </div>
      </header>
      <div className="section-body">
        {limits.map((limit) => (
          <div key={limit.id} className="limits-row">
            <div className="limits-row-head">
              <strong className="limits-company">{limit.companyLabel}</strong>
              <span>Blocked until {formatDayMonthYear(limit.blockedUntil)}</span>
              {limit.evidence && <span className="limits-evidence">{limit.evidence}</span>}
              {confirming !== limit.id && (
                <Button size="sm" variant="ghost" onClick={() => open(limit.id)}>
                  Lift block
                </Button>
              )}
            </div>
            {confirming === limit.id && (
              <div className="limits-confirm">
                <Input
                  aria-label="Note for lifting the block"
                  placeholder="Note (optional)"
                  maxLength={NOTE_MAX}
                  value={note}
                  onChange={(event) => setNote(event.target.value)}
                  disabled={lifting}
                />
                <Button
                  size="sm"
                  variant="primary"
                  loading={lifting}
                  onClick={() => void lift(limit.id)}
                >
                  Lift
                </Button>
                <Button
                  size="sm"
                  variant="ghost"
                  disabled={lifting}
                  onClick={() => setConfirming(null)}
                >
                  Cancel
                </Button>
                {error && (
                  <div className="limits-error" role="alert">
                    {error}
                  </div>
                )}
              </div>
            )}
          </div>
        ))}
      </div>
    </section>
  );
}
