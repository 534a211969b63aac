import type { ComponentType } from "react";
import { CertificationsEditor } from "./CertificationsEditor";
import type { EditorProps } from "./editorCommon";
import { PersonalEditor } from "./PersonalEditor";
import type { EditorId } from "./profileRoute";
import { SummaryEditor } from "./SummaryEditor";

/** The editor behind each id; at most one is open. */
export const PROFILE_EDITORS: ReadonlyArray<[EditorId, ComponentType<EditorProps>]> = [
  ["personal", PersonalEditor],
  ["summary", SummaryEditor],
  ["certifications", CertificationsEditor],
];
