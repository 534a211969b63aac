// A partner's name, logo and accent, read from its company row. Only a logo directly inside the
// company's own folder of the public logo bucket is ever loaded, and only an accent written as
// "#" and six hex digits recolours the interface.

import { useEffect, useState } from "react";
import type { BackendClient } from "../shell/backendClient";
import { buildSettings } from "../shell/buildSettings";
import { tables } from "../shell/hostedBackend";
import { backendClient } from "../shell/backendClient";
import { applyPartnerAccent, clearPartnerAccent, isAccentColour } from "./partnerAccent";

export const PARTNER_LOGO_BUCKET = "partner-logos";

export interface PartnerBrand {
  companyId: string;
  name: string | null;
  logoUrl: string | null;
  accent: string | null;
}

const FILE_NAME = /^[A-Za-z0-9._-]+$/;

/** The logo's object path ("<company>/<file>") when the address passes the logo rule. */
export function partnerLogoPath(
  logoUrl: unknown,
  companyId: string,
  backendUrl: string,
): string | null {
  if (typeof logoUrl !== "string" || companyId === "" || !backendUrl.startsWith("https://")) {
    return null;
  }
  const prefix = `${backendUrl.replace(/\/+$/, "")}/storage/v1/object/public/${PARTNER_LOGO_BUCKET}/${companyId}/`;
  if (!logoUrl.startsWith(prefix)) return null;
  const rest = logoUrl.slice(prefix.length);
  return FILE_NAME.test(rest) ? `${companyId}/${rest}` : null;
}

export async function readPartnerBrand(
  client: BackendClient,
  companyId: string,
  backendUrl: string,
): Promise<PartnerBrand | null> {
  try {
    const { data, error } = await client
      .from(tables.partnerCompanies)
      .select("name, logo_url, accent")
      .eq("id", companyId)
      .maybeSingle();
    if (error) {
      console.warn("[partnerBrand] partner read failed:", error.message);
      return null;
    }
    if (!data) return null;
    const name = typeof data.name === "string" && data.name.trim() !== "" ? data.name.trim() : null;
    return {
      companyId,
      name,
      logoUrl: partnerLogoPath(data.logo_url, companyId, backendUrl) ? data.logo_url : null,
      accent: isAccentColour(data.accent) ? data.accent.toLowerCase() : null,
    };
  } catch (error) {
    console.warn("[partnerBrand] partner read threw:", error);
    return null;
  }
}

/**
 * The brand of exactly this company (null while it loads or for none), with its accent applied
 * to the document's root element while mounted.
 */
export function usePartnerBrand(
  companyId: string | null,
  client: BackendClient = backendClient,
  backendUrl: string = buildSettings.backendUrl,
): PartnerBrand | null {
  const [read, setRead] = useState<{ id: string; brand: PartnerBrand | null } | null>(null);

  useEffect(() => {
    if (!companyId) return;
    let current = true;
    void readPartnerBrand(client, companyId, backendUrl).then((brand) => {
      if (current) setRead({ id: companyId, brand });
    });
    return () => {
      current = false;
    };
  }, [companyId, client, backendUrl]);

  const brand = companyId && read?.id === companyId ? read.brand : null;
  const accent = brand?.accent ?? null;

  useEffect(() => {
    if (!accent) return;
    const root = document.documentElement;
    applyPartnerAccent(root, accent);
    return () => clearPartnerAccent(root);
  }, [accent]);

  return brand;
}
