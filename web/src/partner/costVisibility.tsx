// Whether money amounts and model names are shown to the signed-in user at all. Anything
// uncertain (a read under way, a new user, a failure) hides them.

import { createContext, useContext, useEffect, useState, type ReactNode } from "react";
import type { BackendClient } from "../shell/backendClient";
import { procedures, tables } from "../shell/hostedBackend";
import { onFocusOrOnline } from "../shell/onFocusOrOnline";

export const COST_VISIBILITY_REFRESH_MS = 60_000;

export async function readCostVisibility(client: BackendClient): Promise<boolean> {
  try {
    const { data, error } = await client.rpc(procedures.myCostVisibility);
    if (error) {
      console.warn("[costVisibility] my_cost_visibility failed:", error.message);
      return false;
    }
    return data === true;
  } catch (error) {
    console.warn("[costVisibility] my_cost_visibility threw:", error);
    return false;
  }
}

const CostVisibilityContext = createContext(false);

export function useCostVisibility(): boolean {
  return useContext(CostVisibilityContext);
}

export interface CostVisibilityProviderProps {
  userId: string;
  client: BackendClient;
  children: ReactNode;
  now?: () => number;
}

export function CostVisibilityProvider({
  userId,
  client,
  children,
  now = Date.now,
}: CostVisibilityProviderProps) {
  const [result, setResult] = useState<{ userId: string; visible: boolean } | null>(null);

  useEffect(() => {
    let live = true;
    let lastStart = now();
    const read = () => {
      void readCostVisibility(client).then((visible) => live && setResult({ userId, visible }));
    };
    read();
    const onReturn = () => {
      if (now() - lastStart < COST_VISIBILITY_REFRESH_MS) return;
      lastStart = now();
      read();
    };
    const stopListening = onFocusOrOnline(onReturn);
    return () => {
      live = false;
      stopListening();
    };
  }, [userId, client, now]);

  const visible = result !== null && result.userId === userId && result.visible;
  return (
    <CostVisibilityContext.Provider value={visible}>{children}</CostVisibilityContext.Provider>
  );
}

/**
 * Whether the candidate's partner wants run costs written into its own records: true only when
 * the partner company's `show_ai_cost` is exactly true. Any failure counts as no.
 */
export async function candidateCostInNotes(
  client: BackendClient,
  candidateUserId: string,
): Promise<boolean> {
  try {
    const profile = await client
      .from(tables.candidateProfiles)
      .select("partner_company_id")
      .eq("user_id", candidateUserId)
      .maybeSingle();
    if (profile.error) {
      console.warn("[costVisibility] candidate partner read failed:", profile.error.message);
      return false;
    }
    const companyId = profile.data?.partner_company_id;
    if (typeof companyId !== "string" || companyId === "") return false;
    const partner = await client
      .from(tables.partnerCompanies)
      .select("show_ai_cost")
      .eq("id", companyId)
      .maybeSingle();
    if (partner.error) {
      console.warn("[costVisibility] partner setting read failed:", partner.error.message);
      return false;
    }
    return partner.data?.show_ai_cost === true;
  } catch (error) {
    console.warn("[costVisibility] tenant cost setting read threw:", error);
    return false;
  }
}
