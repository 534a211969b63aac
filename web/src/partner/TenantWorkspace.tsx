// The workspace of an operator at a partner other than the built-in one: who they work for,
// their seat and book, where their runs are recorded, and their staffing platform.

import { motion } from "framer-motion";
import { CircleCheck, ClipboardCheck, ExternalLink, Users } from "lucide-react";
import { siteAddress } from "../shell/buildSettings";
import { Button, motionEase, Pill, Section, Skeleton } from "../shell/kit";
import { openExternal } from "../shell/openExternal";
import type { PartnerRole } from "./accountMode";
import { StaffingPlatformSection } from "./StaffingPlatformSection";
import { candidateCountText, roleLabel } from "./tenant";
import { useStaffingConnection, useTenant } from "./useTenant";

export const PORTAL_PATH = "/portal/candidates";

export interface TenantWorkspaceProps {
  partnerCompanyId: string;
  role: PartnerRole;
  bookSize: number | null;
}

export function TenantWorkspace({ partnerCompanyId, role, bookSize }: TenantWorkspaceProps) {
  const { tenant, loaded } = useTenant(partnerCompanyId);
  const staffing = useStaffingConnection(partnerCompanyId);
  const name = tenant?.name?.trim() || null;
  const company = name ?? "your company";
  const admin = role === "partner_admin";
  const portal = siteAddress(PORTAL_PATH);

  return (
    <div className="page page-narrow">
      <header className="page-hero">
        <span className="page-hero-eyebrow">Recruiter workspace</span>
        <h1 className="page-hero-title">
          {!loaded ? <Skeleton width={220} height={28} /> : name ? `${name}.` : "Your company."}
        </h1>
        <p className="page-hero-sub">
          You apply for {company}'s candidates from this desktop. Every run is recorded in Pelbrook
          under your name, and your team sees it in the partner portal.
        </p>
        <div className="row row-2">
          <Pill tone="accent" dot>
            {roleLabel(role)}
          </Pill>
          {bookSize !== null && <Pill>{candidateCountText(bookSize)} in your book</Pill>}
        </div>
      </header>
      <motion.div
        className="stack stack-6"
        initial={{ opacity: 0, y: 6 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ duration: 0.28, ease: motionEase }}
      >
        <Section
          icon={<Users size={16} />}
          title="Your seat"
          description="Set by your admin in the partner portal."
        >
          <div className="tenant-facts">
            <div className="tenant-fact">
              <div className="tenant-fact-label">Role</div>
              <div className="tenant-fact-value">{roleLabel(role)}</div>
              <div className="tenant-fact-sub">
                {admin
                  ? `You see every candidate at ${company} and decide who works on whom.`
                  : "You work the candidates your admin assigns to you."}
              </div>
            </div>
            <div className="tenant-fact">
              <div className="tenant-fact-label">Your book</div>
              <div className="tenant-fact-value">
                {bookSize !== null ? candidateCountText(bookSize) : "Not loaded yet"}
              </div>
              <div className="tenant-fact-sub">
                {admin
                  ? "Everyone at your company. Pick who to work on from the switcher at the top."
                  : "Assigned to you in the portal. Pick who to work on from the switcher at the top."}
              </div>
            </div>
          </div>
        </Section>
        <Section
          icon={<ClipboardCheck size={16} />}
          title="Where your runs are recorded"
          description="Nothing to connect. This works from your first run."
        >
          <ul className="tenant-trail">
            <li>
              <CircleCheck size={16} className="tenant-trail-icon" aria-hidden="true" />
              <div>
                <strong>Recorded in Pelbrook</strong>
                <p>
                  Every application you run is saved with its outcome and its documents, attributed
                  to you.
                </p>
              </div>
            </li>
            <li>
              <CircleCheck size={16} className="tenant-trail-icon" aria-hidden="true" />
              <div>
                <strong>Visible in the partner portal</strong>
                <p>
                  {admin ? "You and your team see" : "Your admins see"} each run on the candidate's
                  page in {name ? `the ${name}` : "your"} partner portal.
                </p>
              </div>
            </li>
          </ul>
          <div>
            <Button
              size="sm"
              iconLeft={<ExternalLink size={13} />}
              onClick={() => void openExternal(portal)}
            >
              Open the partner portal
            </Button>
          </div>
        </Section>
        <StaffingPlatformSection
          company={company}
          connection={staffing.connection}
          loaded={staffing.loaded}
        />
      </motion.div>
    </div>
  );
}
