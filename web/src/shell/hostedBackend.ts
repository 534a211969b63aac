// Index of what the front end uses of the hosted backend: tables, remote procedures, storage
// buckets, server functions and the error codes screens test. Each caller states the columns,
// parameters and replies it relies on; names are kept here so a rename is one change.

export const tables = {
  applicationRuns: "application_runs",
  candidateProfiles: "candidate_profiles",
  userJobMatches: "user_job_matches",
  jobs: "jobs",
  candidateDocuments: "candidate_documents",
  candidateProfileRevisions: "candidate_profile_revisions",
  candidateMailboxes: "candidate_mailboxes",
  candidateAtsAccounts: "candidate_ats_accounts",
  candidateAtsPasswords: "candidate_ats_passwords",
  candidateProfileLinks: "candidate_profile_links",
  companies: "companies",
  partnerCompanies: "partner_companies",
  recruiterAssignments: "recruiter_assignments",
  operatorLaneLimits: "operator_lane_limits",
  appRuntimeConfig: "app_runtime_config",
} as const;

export type TableName = (typeof tables)[keyof typeof tables];

/** Tables whose row changes the front end follows live. */
export const liveTables = [
  tables.applicationRuns,
  tables.recruiterAssignments,
  tables.candidateProfiles,
] as const satisfies readonly TableName[];

export const procedures = {
  // matches board and its filters
  boardBandCounts: "board_band_counts",
  boardLocationBandCounts: "board_location_band_counts",
  boardFacetCounts: "board_facet_counts",
  boardLocationRows: "board_location_rows",
  locationPickSets: "location_pick_sets",
  usPlacesSearch: "us_places_search",
  customAtsSitesPublic: "custom_ats_sites_public",
  // passed roles
  candidatePassedRoles: "candidate_passed_roles",
  candidatePassRole: "candidate_pass_role",
  candidateUnpassRole: "candidate_unpass_role",
  candidatePassRolesImport: "candidate_pass_roles_import",
  // unlock strip
  atsSupplyCached: "ats_supply_cached",
  boardAtsCounts: "board_ats_counts",
  // employer limits
  employerLimitsForCandidate: "employer_limits_for_candidate",
  employerLimitLookup: "employer_limit_lookup",
  employerLimitLift: "employer_limit_lift",
  // runs and history
  ingestApplicationRunTelemetry: "ingest_application_run_telemetry",
  applicationRunSetResponse: "application_run_set_response",
  candidateHomeStats: "candidate_home_stats",
  // home flags
  candidateUiMark: "candidate_ui_mark",
  candidateHomeFlags: "candidate_home_flags",
  // profile and documents
  profilePatch: "profile_patch",
  partnerSetCandidateContact: "partner_set_candidate_contact",
  profileRestore: "profile_restore",
  documentRegister: "document_register",
  documentUpdate: "document_update",
  documentTrash: "document_trash",
  documentUntrash: "document_untrash",
  roleTypeaheadEnabled: "role_typeahead_enabled",
  roleSearch: "role_search",
  // inbox, employer-site accounts and the application password
  atsAccountReveal: "ats_account_reveal",
  candidateAtsPasswordReveal: "candidate_ats_password_reveal",
  candidateAtsPasswordSet: "candidate_ats_password_set",
  atsAccountAdoptCandidatePassword: "ats_account_adopt_candidate_password",
  // recruiters and partners
  myPartnerMembership: "my_partner_membership",
  partnerCandidates: "partner_candidates",
  myStaffingConnections: "my_staffing_connections",
  myCostVisibility: "my_cost_visibility",
} as const;

export type ProcedureName = (typeof procedures)[keyof typeof procedures];

export const buckets = {
  candidateDocuments: "candidate-documents",
  /** Public: partner logos are read by address. */
  partnerLogos: "partner-logos",
} as const;

export const serverFunctions = {
  importResume: "import-resume",
  normalizeRole: "normalize-role",
  /** Called by the worker, not the page. */
  aiRelay: "ai-relay",
} as const;

/** Database and API error codes that screens act on. */
export const backendErrorCodes = {
  insufficientPrivilege: "42501",
  noDataFound: "P0002",
  undefinedColumn: "42703",
  invalidParameterValue: "22023",
  uniqueViolation: "23505",
  schemaCacheUnavailable: "PGRST002",
  functionNotInSchemaCache: "PGRST202",
} as const;

export type BackendErrorCode = (typeof backendErrorCodes)[keyof typeof backendErrorCodes];

/** Whether a failure carries the given code (failures are plain objects or errors with `code`). */
export function hasErrorCode(failure: unknown, code: BackendErrorCode): boolean {
  return (
    typeof failure === "object" && failure !== null && (failure as { code?: unknown }).code === code
  );
}

/** The AI relay the worker calls, under the backend project's address. */
export function aiRelayUrl(projectUrl: string): string {
  return `${projectUrl.replace(/\/+$/, "")}/functions/v1/${serverFunctions.aiRelay}/v1`;
}
