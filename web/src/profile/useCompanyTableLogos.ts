// Logos of the work history's employers from the backend's companies table, read again whenever
// the list of employers changes.

import { useEffect, useState } from "react";
import { companyTableLogos } from "../board/companyLogos";
import { backendClient } from "../shell/backendClient";
import type { WorkExperienceEntry } from "./profileRow";

const NONE = new Map<string, string>();

export function useCompanyTableLogos(roles: readonly WorkExperienceEntry[]): Map<string, string> {
  const names = [
    ...new Set(
      roles
        .map((r) => (typeof r.company === "string" ? r.company.trim().toLowerCase() : ""))
        .filter((name) => name !== ""),
    ),
  ]
    .sort()
    .join("\n");
  const [logos, setLogos] = useState(NONE);
  useEffect(() => {
    if (names === "") return setLogos(NONE);
    let live = true;
    void companyTableLogos(backendClient, names.split("\n")).then((found) => {
      if (live) setLogos(found);
    });
    return () => {
      live = false;
    };
  }, [names]);
  return logos;
}
