import type { ComponentType } from "react";
import { CertificationsEditor } from "./CertificationsEditor";
import { DefaultsEditor } from "./DefaultsEditor";
import type { EditorProps } from "./editorCommon";
import { EducationEditor } from "./EducationEditor";
import { ExperienceEditor } from "./ExperienceEditor";
import { PersonalEditor } from "./PersonalEditor";
import type { EditorId } from "../profileRoute";
import { ProjectsEditor } from "./ProjectsEditor";
import { ScreeningEditor } from "./ScreeningEditor";
import { SkillsEditor } from "./SkillsEditor";
import { SummaryEditor } from "./SummaryEditor";

/** The editor behind each id; at most one is open. */
export const PROFILE_EDITORS: ReadonlyArray<[EditorId, ComponentType<EditorProps>]> = [
  ["personal", PersonalEditor],
  ["summary", SummaryEditor],
  ["experience", ExperienceEditor],
  ["projects", ProjectsEditor],
  ["education", EducationEditor],
  ["skills", SkillsEditor],
  ["certifications", CertificationsEditor],
  ["defaults", DefaultsEditor],
  ["screening", ScreeningEditor],
];
