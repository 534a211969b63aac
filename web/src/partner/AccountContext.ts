// What the signed-in frame tells its pages about the account.

import { createContext, useContext } from "react";
import type { PartnerMembership } from "./accountMode";

export interface AccountContextValue {
  loaded: boolean;
  /** The account reads have finished and both succeeded. */
  accountKnown: boolean;
  membership: PartnerMembership | null;
  /** The built-in partner connector has a signed-in session with an e-mail. */
  tovrenConnected: boolean;
  /** Candidates in the book when it loaded without failure, else null. */
  bookSize: number | null;
  /** A candidate working on their own data (not an operator, not an orphan). */
  direct: boolean;
  /** The candidate the pages work for. */
  candidateId: string;
  /** The signed-in user. */
  sessionUserId: string;
}

export const AccountContext = createContext<AccountContextValue | null>(null);

export function useAccountContext(): AccountContextValue | null {
  return useContext(AccountContext);
}
