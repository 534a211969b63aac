// A first grouping of flat skills into categories, for candidates who never grouped theirs.

export const SKILL_CATEGORIES = [
  "Languages",
  "Frameworks & Libraries",
  "Data & Analytics",
  "AI & ML",
  "Databases",
  "Cloud & Infrastructure",
  "Tools",
  "Other",
] as const;

export type SkillCategory = (typeof SKILL_CATEGORIES)[number];

const words = (text: string) => text.split(/\s+/).filter(Boolean);

const EXACT: Array<[SkillCategory, string]> = [
  [
    "Languages",
    "python javascript typescript java c c++ c# go golang rust ruby php swift kotlin scala r sql bash shell perl matlab f# elixir haskell objectivec dart vba",
  ],
  [
    "Frameworks & Libraries",
    "react reactjs nextjs vue vuejs angular svelte nodejs express django flask fastapi rails railsapi spring springboot dotnet aspnet laravel graphql trpc redux tailwind tailwindcss playwright selenium cypress jest vitest pytest junit",
  ],
  [
    "Data & Analytics",
    "pandas numpy dbt airflow spark pyspark hadoop hive impala kafka etl elt powerbi tableau looker mode excel dataviz datamodeling datawarehouse medallionarchitecture abtesting hypothesistesting forecasting timeseriesforecasting cohortanalysis segmentation customersegmentation statistics predictivemodeling datavalidation datastorytelling kpireporting",
  ],
  [
    "AI & ML",
    "machinelearning ml deeplearning nlp llm llms rag promptengineering openai openaiapi anthropic anthropicapi claude claudeapi langchain langgraph llamaindex huggingface transformers pytorch tensorflow scikitlearn sklearn computervision embeddings vectorsearch evalpipelines agentarchitectures computeruseautomation",
  ],
  [
    "Databases",
    "postgresql postgres mysql sqlite mongodb redis dynamodb cassandra snowflake bigquery redshift databricks elasticsearch supabase firebase neo4j clickhouse",
  ],
  [
    "Cloud & Infrastructure",
    "aws azure gcp googlecloud googlecloudplatform docker kubernetes k8s terraform ansible jenkins githubactions circleci cicd vercel netlify heroku lambda awslambda s3 awss3 ec2 awsglue awskinesis cloudformation nginx prometheus grafana datadog linux",
  ],
  [
    "Tools",
    "git github gitlab jira confluence figma notion slack postman stripe salesforce hubspot segment sentry ros2",
  ],
];

export const EXACT_KEYS: ReadonlyMap<string, SkillCategory> = new Map(
  EXACT.flatMap(([category, keys]) => words(keys).map((key) => [key, category] as const)),
);

const FRAGMENTS: Array<[SkillCategory, string[]]> = [
  ["AI & ML", ["gpt", "agent", "llm", "genai", "neural", "diffusion"]],
  ["Cloud & Infrastructure", ["aws", "azure", "gcp", "cloud", "kube", "devops"]],
  ["Databases", ["sql", "db", "database", "warehouse"]],
  ["Data & Analytics", ["analytic", "dashboard", "report", "pipeline", "bi"]],
  ["Frameworks & Libraries", ["js", "framework"]],
];

export const skillKey = (skill: string): string => skill.toLowerCase().replace(/[^a-z0-9+#]/g, "");

export function categoryOf(skill: string): SkillCategory {
  const key = skillKey(skill);
  if (!key) return "Other";
  const exact = EXACT_KEYS.get(key);
  if (exact) return exact;
  return FRAGMENTS.find(([, parts]) => parts.some((p) => key.includes(p)))?.[0] ?? "Other";
}

export function groupSkills(
  skills: readonly string[],
): Array<{ label: SkillCategory; items: string[] }> {
  const seen = new Set<string>();
  const byCategory = new Map<SkillCategory, string[]>();
  for (const raw of skills) {
    const skill = typeof raw === "string" ? raw.trim() : "";
    const key = skillKey(skill);
    if (!skill || !key || seen.has(key)) continue;
    seen.add(key);
    const category = categoryOf(skill);
    byCategory.set(category, [...(byCategory.get(category) ?? []), skill]);
  }
  return SKILL_CATEGORIES.filter((c) => byCategory.has(c)).map((c) => ({
    label: c,
    items: byCategory.get(c)!,
  }));
}
