// The queue page's paste box: one posting link per line; supported links join the queue and
// unsupported ones stay in the box.

import { useEffect, useMemo, useRef, useState } from "react";
import { AnimatePresence, motion } from "framer-motion";
import { useCustomAtsSites } from "../../ats/atsCustomSites";
import { Button, Textarea, useToast } from "../../shell/kit";
import { splitPastedUrls } from "../../documents/pastedLinks";
import { focusWhenReady } from "../../shell/focusWhenReady";

export interface PasteBoxProps {
  open: boolean;
  ready: boolean;
  /** Whether iCIMS postings are applied to automatically for this candidate. */
  icims: boolean;
  add(items: { url: string }[]): Promise<number>;
  onClose(): void;
}

const urlCount = (n: number) => `${n} URL${n === 1 ? "" : "s"}`;

export function PasteBox({ open, ready, icims, add, onClose }: PasteBoxProps) {
  const toast = useToast();
  const sites = useCustomAtsSites();
  const [text, setText] = useState("");
  const split = useMemo(() => splitPastedUrls(text, sites, { icims }), [text, sites, icims]);
  const supported = split.supported.length;
  const unsupported = split.unsupported.length;
  const field = useRef<HTMLTextAreaElement>(null);
  // The control that opened the box, where focus goes back when adding closes it.
  const opener = useRef<Element | null>(null);
  useEffect(() => {
    if (open) opener.current = document.activeElement;
  }, [open]);

  const submit = async () => {
    await add(split.supported.map((url) => ({ url })));
    toast.success(`Added ${supported}`, "Ready when you are.");
    if (unsupported > 0) {
      setText(split.unsupported.join("\n"));
      // The button is disabled now: the user goes on with the lines left in the box.
      field.current?.focus();
      toast.warn(
        `${urlCount(unsupported)} not added`,
        "Pelbrook can only automate supported ATS application pages. The rejected lines are still in the box.",
      );
    } else {
      setText("");
      onClose();
      const back = opener.current;
      if (back instanceof HTMLElement) focusWhenReady(() => (back.isConnected ? back : null));
    }
  };

  return (
    <AnimatePresence initial={false}>
      {open && (
        <motion.div
          className="paste-box"
          initial={{ height: 0, opacity: 0 }}
          animate={{ height: "auto", opacity: 1 }}
          exit={{ height: 0, opacity: 0 }}
          transition={{ duration: 0.2 }}
        >
          <Textarea
            ref={field}
            aria-label="Posting links"
            rows={4}
            placeholder="One URL per line: Greenhouse, Workday, Ashby, Workable, BambooHR, Rippling, Pinpoint, Recruitee, or SmartRecruiters"
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
          <div className="paste-box-foot">
            <span className="paste-box-hint">
              {urlCount(supported)} ready
              {unsupported > 0 && ` · ${unsupported} unsupported`}
            </span>
            <Button
              size="sm"
              variant="primary"
              disabled={!ready || supported === 0}
              onClick={() => void submit()}
            >
              Add to queue
            </Button>
          </div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
