// The Preferences page: the device's settings record, edited in memory and written whole by
// either save button, the appearance (applied at once), the worker card, updates and the cloud.

import {
  Bot,
  Cloud,
  ExternalLink,
  FileText,
  Palette,
  ShieldCheck,
  SlidersHorizontal,
  Sparkles,
} from "lucide-react";
import { useEffect, useState } from "react";
import { useAccountContext } from "../../partner/AccountContext";
import { useCostVisibility } from "../../partner/costVisibility";
import { defaultCloudEndpoint } from "../../runs/cloud/cloudOrigin";
import { useLaneLimit } from "../../runs/queue/useLaneLimit";
import { applyAppearance, readAppearance, type Appearance } from "../appearance";
import { Button, Input, Section, Segmented, Switch, useToast } from "../kit";
import { openExternal } from "../openExternal";
import { lanesOf, withoutLegacyKey } from "../preferences";
import { runtimeConfig } from "../runtimeConfig";
import { settingsKeys } from "../settingsKeys";
import { settingsStore, type SettingsStore } from "../settingsStore";
import { UpdatesSection } from "../updates/UpdatesSection";
import { ClaudePlanBlock } from "./ClaudePlanBlock";
import {
  cloudObserverAddress,
  cloudServerError,
  editedPreferences,
  lanesHint,
  normalisedCloudServer,
  numberRules,
  type EditedPreferences,
} from "./editedPreferences";
import { NumberField } from "./NumberField";
import { WorkerCard } from "./WorkerCard";

const THEMES = [
  { value: "system", label: "System" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
] as const;

export const STORE_UNAVAILABLE = "[settings] store unavailable; showing defaults";

/** The record as the page opens it: the stored one cleaned, or the defaults. */
export async function openPreferences(store: SettingsStore): Promise<EditedPreferences> {
  try {
    return editedPreferences(await store.get(settingsKeys.config));
  } catch (error) {
    console.warn(STORE_UNAVAILABLE, error);
    return editedPreferences({});
  }
}

function useClaudePlanAllowed(userId: string | null): boolean {
  const [allowed, setAllowed] = useState<{ userId: string; allowed: boolean } | null>(null);
  useEffect(() => {
    if (!userId) return;
    let current = true;
    runtimeConfig
      .claudePlanAllowed(userId)
      .catch(() => false)
      .then((value) => current && setAllowed({ userId, allowed: value }));
    return () => {
      current = false;
    };
  }, [userId]);
  return allowed !== null && allowed.userId === userId && allowed.allowed;
}

export function SettingsPage({ store = settingsStore }: { store?: SettingsStore }) {
  const toast = useToast();
  const account = useAccountContext();
  const userId = account?.sessionUserId ?? null;
  const costsShown = useCostVisibility();
  const laneLimit = useLaneLimit(userId);
  const claudeAllowed = useClaudePlanAllowed(userId);
  const [record, setRecord] = useState<EditedPreferences | null>(null);
  const [theme, setTheme] = useState<Appearance>(readAppearance);
  const [server, setServer] = useState("");
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    let current = true;
    void openPreferences(store).then((opened) => {
      if (!current) return;
      setRecord(opened);
      setServer(opened.cloud_endpoint);
    });
    return () => {
      current = false;
    };
  }, [store]);

  if (!record) return null;

  const edit = (changes: Partial<EditedPreferences>) =>
    setRecord((r) => (r ? { ...r, ...changes } : r));
  const serverError = cloudServerError(server);
  const rules = numberRules(laneLimit);

  const save = async (next: EditedPreferences, success: string) => {
    setSaving(true);
    try {
      await store.set(settingsKeys.config, withoutLegacyKey(next));
      toast.success(success);
    } catch (error) {
      console.warn("[settings] save failed", error);
    } finally {
      setSaving(false);
    }
  };
  const saveAll = () => void save({ ...record, cloud_endpoint: server }, "Settings saved");
  const saveCloud = () => {
    if (serverError) return;
    const endpoint = normalisedCloudServer(server);
    setServer(endpoint);
    const next = { ...record, cloud_endpoint: endpoint };
    setRecord(next);
    void save(next, "Cloud settings saved");
  };
  const openObserver = async () => {
    try {
      await openExternal(cloudObserverAddress(server, defaultCloudEndpoint()));
    } catch {
      toast.error("Could not open the cloud observer");
    }
  };

  return (
    <div className="page page-narrow">
      <header className="page-hero">
        <span className="page-hero-eyebrow">Preferences</span>
        <h1 className="page-hero-title">Set the rules.</h1>
        <p className="page-hero-sub">Everything here stays on your machine. Nothing is synced.</p>
      </header>

      <Section
        icon={<Palette size={16} />}
        title="Appearance"
        description="How the app looks on this machine. Not synced, and there is nothing to save."
      >
        <div className="settings-row">
          <div className="stack stack-1">
            <strong>Theme</strong>
            <span className="text-muted">
              System follows this machine. An explicit choice wins over it in both directions.
            </span>
          </div>
          <Segmented
            aria-label="Theme"
            items={THEMES}
            value={theme}
            onChange={(choice) => {
              setTheme(choice);
              applyAppearance(choice);
            }}
          />
        </div>
      </Section>

      <Section
        icon={<Bot size={16} />}
        title="Bridge"
        description="Local Node sidecar that runs Playwright + the LLM agent."
      >
        <WorkerCard />
      </Section>

      <UpdatesSection />

      <Section
        icon={<FileText size={16} />}
        title="Resume generator"
        description="How each tailored resume is written. Every control maps to a real flag on the generation pipeline."
      >
        <div className="stack stack-5">
          <NumberField
            id="min_coverage"
            label="Minimum keyword coverage (%)"
            hint="The tailor optimizes toward this and reruns itself when short. If a posting's hard requirements (years, license) keep it below target, the run continues with its best honest resume and flags the gap. Default 90."
            rule={rules.min_coverage}
            value={record.min_coverage}
            onValue={(value) => edit({ min_coverage: value })}
          />
          <Switch
            label="Match the job's location"
            description="Print the job's city on the resume instead of the candidate's. US postings only; street address and ZIP are never touched."
            checked={record.match_job_location}
            onChange={(on) => edit({ match_job_location: on })}
          />
          {costsShown && (
            <Input
              id="generation_model"
              label="Generation model override"
              placeholder="Leave blank for the worker default"
              hint="Applies to both the resume and the cover letter."
              value={record.generation_model}
              onChange={(e) => edit({ generation_model: e.target.value })}
            />
          )}
        </div>
      </Section>

      <Section
        icon={<Sparkles size={16} />}
        title="Cover letter generator"
        description="One page, evidence-checked against the master resume."
        footer={
          <Button variant="primary" loading={saving} onClick={saveAll}>
            Save generator settings
          </Button>
        }
      >
        <div className="stack stack-5">
          <Switch
            label="Generate a cover letter per application"
            description="Each letter is a paid model call. Turn off for runs where the ATS never asks for one."
            checked={record.generate_cover_letter}
            onChange={(on) => edit({ generate_cover_letter: on })}
          />
          <Input
            id="letter_salutation"
            label="Salutation"
            placeholder="Dear Hiring Team,"
            hint="Used verbatim at the top of every letter. Blank lets the author choose."
            value={record.letter_salutation}
            onChange={(e) => edit({ letter_salutation: e.target.value })}
          />
        </div>
      </Section>

      <Section
        icon={<ShieldCheck size={16} />}
        title="Run defaults"
        description="Per-run safety controls."
        footer={
          <Button variant="primary" loading={saving} onClick={saveAll}>
            Save defaults
          </Button>
        }
      >
        <div className="stack stack-5">
          <Switch
            label="Dry-run mode"
            description="Fill every form field but stop before clicking Submit. Safe for testing."
            checked={record.dry_run}
            onChange={(on) => edit({ dry_run: on })}
          />
          <Switch
            label="ATS-specific adapters"
            description="Use optimized mechanics for Ashby, Greenhouse, and Workable. Enabled by default; turn this off only to fall back to the shared harness."
            checked={record.ats_adapters_enabled}
            onChange={(on) => edit({ ats_adapters_enabled: on })}
          />
          {costsShown && (
            <NumberField
              id="max_cost_usd"
              step={0.1}
              label="Max cost per run (USD)"
              hint="Agent halts if LLM spend exceeds this. Default: $2."
              rule={rules.max_cost_usd}
              value={record.max_cost_usd}
              onValue={(value) => edit({ max_cost_usd: value })}
            />
          )}
          <NumberField
            id="lanes"
            label="Parallel lanes"
            hint={lanesHint(laneLimit, record.headless)}
            rule={rules.lanes}
            value={lanesOf(record, laneLimit)}
            onValue={(value) => edit({ lanes: value })}
          />
          <Switch
            label="Run in the background"
            description="Applies without opening Chrome windows, so you can keep using this computer. The Queue has the same switch; a change applies from each lane's next run."
            checked={record.headless}
            onChange={(on) => edit({ headless: on })}
          />
          {claudeAllowed && (
            <>
              <Switch
                label="Use my Claude plan for applications"
                description="Pilot. Applications run on this computer use the Claude Code app signed in to your own Claude account, instead of Pelbrook's AI. Cloud runs never use it. If your plan is unavailable, the run continues on Pelbrook's AI."
                checked={record.claude_plan === true}
                onChange={(on) => edit({ claude_plan: on })}
              />
              <ClaudePlanBlock />
            </>
          )}
          <Switch
            label="Fetch company logos"
            description="Off by default. When on, job cards request each employer's logo from their own site — which tells those sites which companies you are looking at. Monograms are used either way when a logo is missing."
            checked={record.company_logos}
            onChange={(on) => edit({ company_logos: on })}
          />
        </div>
      </Section>

      <Section
        icon={<Cloud size={16} />}
        title="Cloud"
        description="Applications sent to the cloud run on the Pelbrook server and show on the Applying screen beside this computer's."
        footer={
          <div className="row row-2">
            <Button
              variant="primary"
              loading={saving}
              disabled={serverError !== null}
              onClick={saveCloud}
            >
              Save cloud settings
            </Button>
            <Button iconLeft={<ExternalLink size={14} />} onClick={() => void openObserver()}>
              Open cloud observer
            </Button>
          </div>
        }
      >
        <div className="stack stack-5">
          <NumberField
            id="cloud_lanes"
            label="Cloud lanes"
            hint="How many of a candidate's applications run at once on the server. Lanes are shared between accounts, so fewer may run while the server is busy. Dry-run mode above applies to the cloud too."
            rule={rules.cloud_lanes}
            value={record.cloud_lanes}
            onValue={(value) => edit({ cloud_lanes: value })}
          />
          <p className="text-muted">
            Applications the cloud cannot finish come back to the Applying queue, marked for review
            when they may have been submitted.
          </p>
          <details className="settings-advanced">
            <summary>
              <SlidersHorizontal size={14} aria-hidden="true" /> Advanced
            </summary>
            <Input
              id="cloud_endpoint"
              label="Cloud server"
              placeholder={defaultCloudEndpoint()}
              hint="Leave empty for the Pelbrook server. A change applies to new work; runs already on a server finish there."
              error={serverError ?? undefined}
              value={server}
              onChange={(e) => setServer(e.target.value)}
            />
          </details>
        </div>
      </Section>
    </div>
  );
}
