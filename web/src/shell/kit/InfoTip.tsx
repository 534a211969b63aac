import { useId } from "react";
import { Info } from "lucide-react";

/**
 * An explanation behind a small info button: shown while the button is hovered or has focus,
 * and read out as the button's description, so it never depends on a pointer.
 */
export function InfoTip({ label, children }: { label: string; children: string }) {
  const id = useId();
  return (
    <span className="info-tip">
      <button type="button" className="info-tip-btn" aria-label={label} aria-describedby={id}>
        <Info size={13} aria-hidden="true" />
      </button>
      <span role="tooltip" id={id} className="info-tip-text">
        {children}
      </span>
    </span>
  );
}
