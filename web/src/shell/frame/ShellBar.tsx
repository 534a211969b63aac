// The bar at the top of the signed-in frame. It and its row are window drag regions; the
// interactive groups in it are not.

import type { ReactNode } from "react";
import { Loader2, LogOut } from "lucide-react";
import { dragRegion, noDragRegion } from "../dragRegion";
import { BrandMark, cx, type BrandPartner } from "../kit";

export interface ShellBarProps {
  /** The group beside the brand: the candidate switcher and inbox pill. */
  switcher?: ReactNode;
  /** The end group's items before the sign-out button. */
  end?: ReactNode;
  onSignOut(): void;
  /** Sign-out is under way: the button says so and takes no second press. */
  signingOut?: boolean;
  /** The partner's brand the word mark shows, for operators of a partner. */
  brand?: BrandPartner | null;
}

export function ShellBar({ switcher, end, onSignOut, signingOut = false, brand }: ShellBarProps) {
  return (
    <header className="shell-bar" {...dragRegion}>
      <div className="shell-bar-inner" {...dragRegion}>
        <BrandMark partner={brand} />
        {switcher}
        <div className="shell-bar-end" {...noDragRegion}>
          {end}
          <button
            type="button"
            className={cx("icon-btn", signingOut && "is-labelled")}
            title={signingOut ? undefined : "Sign out"}
            aria-label={signingOut ? undefined : "Sign out"}
            disabled={signingOut}
            aria-busy={signingOut || undefined}
            onClick={onSignOut}
          >
            {signingOut ? (
              <>
                <Loader2 className="btn-spin" size={17} aria-hidden="true" />
                <span>Signing out…</span>
              </>
            ) : (
              <LogOut size={17} aria-hidden="true" />
            )}
          </button>
        </div>
      </div>
    </header>
  );
}
