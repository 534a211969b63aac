// The profile's history sections: summary, experience, projects and education.

import { useState } from "react";
import { Avatar } from "../board/Avatar";
import { PersonAvatar } from "../board/PersonAvatar";
import { monogram } from "../board/monogram";
import { openExternal } from "../shell/openExternal";
import { Chip } from "../shell/kit";
import { ProfileCard } from "./ProfileCard";
import { dateRange, durationText } from "./profileDates";
import { sortEducationForDisplay, sortRolesForDisplay } from "./profileLists";
import type { CandidateProfileRow, WorkExperienceEntry } from "./profileRow";
import { plural } from "./profileText";
import { isProjectLink, projectFromStored, shortLink, sortProjects } from "./editors/projectRules";
import { useCompanyTableLogos } from "./useCompanyTableLogos";

interface CardProps {
  row: CandidateProfileRow;
  onEdit: () => void;
  note: string | null;
}

export function SummaryCard({ row, onEdit, note }: CardProps) {
  const text =
    (typeof row.professional_summary === "string" && row.professional_summary.trim()) ||
    (typeof row.parsed_summary === "string" && row.parsed_summary.trim()) ||
    "";
  return (
    <ProfileCard
      title="Professional summary"
      description="The first thing a recruiter reads."
      onEdit={onEdit}
      note={note}
    >
      {text ? (
        <p className="pre-wrap">{text}</p>
      ) : (
        <p className="text-muted">
          No summary yet. Each application can re-word this for the posting.
        </p>
      )}
    </ProfileCard>
  );
}

function Logo({ url, name }: { url?: unknown; name: string }) {
  if (typeof url === "string" && url.trim() !== "") {
    return <img className="profile-logo" src={url} alt="" />;
  }
  return <PersonAvatar size="sm">{monogram(name)}</PersonAvatar>;
}

function Role({ role, tableLogo }: { role: WorkExperienceEntry; tableLogo: string | null }) {
  const [all, setAll] = useState(false);
  const range = dateRange(role.start_date, role.end_date, role.is_current);
  const duration = durationText(role.start_date, role.end_date, role.is_current);
  const meta = [range, duration, typeof role.location === "string" ? role.location.trim() : ""]
    .filter(Boolean)
    .join(" · ");
  const extra = role.bullets.length - 3;
  const bullets = all ? role.bullets : role.bullets.slice(0, 3);
  return (
    <li className="timeline-entry">
      <span
        className={role.is_current ? "timeline-dot is-current" : "timeline-dot"}
        aria-hidden="true"
      />
      <Avatar
        company={role.company ?? ""}
        size="sm"
        src={typeof role.logo_url === "string" && role.logo_url !== "" ? role.logo_url : tableLogo}
      />
      <div className="stack-1 grow">
        <div className="text-strong">{role.title}</div>
        <div>{role.company}</div>
        {meta && <div className="text-muted t-12">{meta}</div>}
        {bullets.length > 0 && (
          <ul className="profile-bullets">
            {bullets.map((b) => (
              <li key={b.id}>{b.text}</li>
            ))}
          </ul>
        )}
        {extra > 0 && (
          <button type="button" className="link-button" onClick={() => setAll((was) => !was)}>
            {all ? "Show fewer" : `+${plural(extra, "more bullet", "more bullets")}`}
          </button>
        )}
      </div>
    </li>
  );
}

export function ExperienceCard({ row, onEdit, note }: CardProps) {
  const roles = sortRolesForDisplay(row.work_experience);
  const logos = useCompanyTableLogos(roles);
  return (
    <ProfileCard
      title="Experience"
      description={plural(roles.length, "role", "roles")}
      onEdit={onEdit}
      note={note}
    >
      {roles.length === 0 ? (
        <p className="text-muted">
          No roles yet. These are what every generated resume is built from.
        </p>
      ) : (
        <ol className="timeline">
          {roles.map((role, i) => (
            <Role
              key={role.id || i}
              role={role}
              tableLogo={logos.get((role.company ?? "").trim().toLowerCase()) ?? null}
            />
          ))}
        </ol>
      )}
    </ProfileCard>
  );
}

export function ProjectsCard({ row, onEdit, note }: CardProps) {
  const projects = sortProjects(row.projects.map(projectFromStored));
  return (
    <ProfileCard
      title="Projects"
      description={`${projects.length} of 25`}
      onEdit={onEdit}
      note={note}
    >
      {projects.length === 0 ? (
        <p className="text-muted">
          No projects yet. Add your first: each application picks the ones that fit the posting and
          links to them.
        </p>
      ) : (
        <ul className="profile-list">
          {projects.map((p) => (
            <li key={p.id} className="stack-1">
              <div className="row-2 between">
                {isProjectLink(p.url) ? (
                  <button
                    type="button"
                    className="link-button text-strong"
                    onClick={() => void openExternal(p.url!.trim())}
                  >
                    {p.name}
                  </button>
                ) : (
                  <span className="text-strong">{p.name}</span>
                )}
                <span className="text-muted t-12">
                  {dateRange(p.start_date, p.end_date, p.is_ongoing)}
                </span>
              </div>
              <div className="text-muted t-12 row-2 wrap">
                {p.url && <span>{shortLink(p.url)}</span>}
                {isProjectLink(p.demo_url) && (
                  <button
                    type="button"
                    className="link-button"
                    onClick={() => void openExternal(p.demo_url!.trim())}
                  >
                    demo: {shortLink(p.demo_url!)}
                  </button>
                )}
                <span>{plural(p.bullets.length, "bullet", "bullets")}</span>
              </div>
              {p.tech.length > 0 && (
                <div className="profile-chips">
                  {p.tech.map((t) => (
                    <Chip key={t} size="sm">
                      {t}
                    </Chip>
                  ))}
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
    </ProfileCard>
  );
}

export function EducationCard({ row, onEdit, note }: CardProps) {
  const entries = sortEducationForDisplay(row.education);
  return (
    <ProfileCard
      title="Education"
      description={plural(entries.length, "entry", "entries")}
      onEdit={onEdit}
      note={note}
    >
      {entries.length === 0 ? (
        <p className="text-muted">No education yet.</p>
      ) : (
        <ul className="profile-list">
          {entries.map((e, i) => {
            const meta = [
              dateRange(e.start_date, e.end_date, false),
              e.gpa ? `GPA ${e.gpa}` : "",
              e.honors ?? "",
            ]
              .filter(Boolean)
              .join(" · ");
            return (
              <li key={e.id || i} className="row-3 row-top">
                <Logo url={e.logo_url} name={e.institution ?? ""} />
                <div className="stack-1">
                  <div className="text-strong">{e.institution}</div>
                  <div>{[e.degree, e.field_of_study].filter(Boolean).join(" · ")}</div>
                  {meta && <div className="text-muted t-12">{meta}</div>}
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </ProfileCard>
  );
}
